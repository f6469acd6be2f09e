// Qt's own texts in Chinese: the standard buttons ("是", "否", "确定", "取消")
// and the file, folder and save dialogs speak the interface's language.
#pragma once

namespace lumtrex {

// Loads Qt's Chinese translation (qtbase_zh_CN.qm, from Qt's translations
// folder) into the application, once. False when the file is not there; Qt's
// texts then stay English.
bool install_qt_chinese();

}  // namespace lumtrex
