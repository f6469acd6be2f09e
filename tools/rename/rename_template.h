// Template expansion of the batch renamer: "*" copies the old part, a run of
// "#" inserts the running sequence value, in digits or letters, padded to the
// run's length. Names are handled as bytes, so a name that is not valid UTF-8
// keeps its bytes; only the ASCII letters change case.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace lumtrex::rename {

enum class SeqKind { Number, Letter };

// The case conversions, in the order of the window's list.
enum class CaseConv { None, NameUpper, NameLower, ExtUpper, ExtLower, AllUpper, AllLower };
constexpr int kCaseConvCount = 7;

struct RenameOptions {
    QString name_template;
    QString ext_template = QStringLiteral("*");
    SeqKind kind = SeqKind::Number;
    std::int64_t start = 0;
    std::int64_t step = 1;
    CaseConv case_conv = CaseConv::None;
};

// A name split at its last dot: base before it, extension after it (no dot).
struct NameParts {
    QByteArray base;
    QByteArray ext;
};
NameParts split_name(const QByteArray& name);

// The sequence value in letters, A=0 ... Z=25, most significant first: 0 "A",
// 26 "BA", 676 "BAA". A negative value is written as "-" and the letters of
// its magnitude.
QByteArray y_abc(std::int64_t value);
// Letters back to a value (each letter's value times 26 to the power of the
// letters to its right); "" is 0. nullopt for a character outside A-Z or a
// value beyond the 32-bit range.
std::optional<std::int64_t> y_123(const QByteArray& letters);
// The sequence text of a value padded in front to `width` ("0" or "A"); the
// padding goes before a minus sign ("0-1"), a longer text is never cut.
QByteArray sequence_text(std::int64_t value, SeqKind kind, int width);

// Expands one template for one old part with the current sequence value.
QByteArray newname(const QByteArray& old_part, const QByteArray& tmpl, std::int64_t seq_value, SeqKind kind);

// The new name of one entry: both templates, a dot before a non-empty new
// extension, then the case conversion.
QByteArray new_file_name(const QByteArray& old_name, const QByteArray& name_tmpl, const QByteArray& ext_tmpl,
                         std::int64_t seq_value, SeqKind kind, CaseConv conv);

// New names for every entry, in order; the sequence value starts at `start`
// and grows by `step` after each entry.
std::vector<QByteArray> new_names(const std::vector<QByteArray>& old_names, const RenameOptions& opt);

// ASCII case conversion; every other byte stays as it is.
QByteArray ascii_upper(QByteArray s);
QByteArray ascii_lower(QByteArray s);

// A name for showing: invalid UTF-8 bytes as \xNN, control characters escaped.
QString display_name(const QByteArray& name);

}  // namespace lumtrex::rename
