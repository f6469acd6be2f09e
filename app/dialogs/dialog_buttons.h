// The "确  定" / "取  消" row of the small selection dialogs.
#pragma once

#include <functional>

class QDialog;
class QBoxLayout;

namespace lumtrex {

// Adds the two buttons under `layout`; "确  定" runs `ok` (which accepts the
// dialog when its input is good), "取  消" only closes it.
void add_dialog_buttons(QDialog* dialog, QBoxLayout* layout, std::function<void()> ok);

}  // namespace lumtrex
