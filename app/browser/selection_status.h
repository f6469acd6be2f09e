// The file list's size column and the status texts of a selection, with the
// per-item bookkeeping of the selected kilobytes.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace lumtrex {

// "#,##0": thousands separated by ",".
QString group_thousands(std::int64_t n);
// The list's size text: whole kilobytes rounded up, "," separators, "KB"
// (0 bytes: "0KB"; 1 byte: "1KB"; 1,258,291 bytes: "1,229KB").
QString size_text_kb(std::int64_t bytes);
// The number in a size text: the last "KB" and every "," removed; an empty
// text counts as 0; anything else that is no whole number gives nothing.
std::optional<std::int64_t> parse_size_kb(const QString& text);

// First status panel for one selected file: "类型: " + type name + what the
// loader put in the panel (resolution and depth) + four blanks + "容量: " and the
// size text (nothing when the item has no size).
QString single_file_status(const QString& type_name, const QString& loader_part, const QString& size_text);
// First status panel for several: "<n> Files Selected" + four blanks +
// "容量：" + total + "KB" (nothing when the total is 0).
QString multi_file_status(int count, std::int64_t total_kb);
// Second status panel: "路径：" + path.
QString path_status(const QString& path);

// The kilobytes of the selected files: a running total and, per list item, the
// size last recorded for it, so that a deselected item takes its share away.
// Items beyond index 65,535 are counted in the total but not recorded.
class SelectedSizes {
public:
    static constexpr int kMaxItems = 65536;

    SelectedSizes() : kb_(kMaxItems + 1, 0) {}

    // One item alone is selected: the total becomes its size.
    void set_single(int item, std::int64_t kb);
    // Another item joins the selection.
    void add(int item, std::int64_t kb);
    // An item left the selection: its recorded size comes off the total.
    void remove(int item);
    std::int64_t total() const { return kb_[0]; }
    std::int64_t recorded(int item) const;

private:
    void record(int item, std::int64_t kb);
    std::vector<std::int64_t> kb_;  // [0] total, [i + 1] item i
};

}  // namespace lumtrex
