/*
 * Turns name and extension templates into new names byte by byte. split_name cuts an old name at
 * its last dot, newname expands one template for one part, new_file_name joins the two parts and
 * applies the case conversion, and new_names steps the sequence value across a list. Sequence
 * values in letters go through y_abc and y_123, and display_name turns raw name bytes into
 * printable text for the lists and messages.
 */
#include "tools/rename/rename_template.h"

#include <limits>

namespace lumtrex::rename {

NameParts split_name(const QByteArray& name)
{
    // Split at the last dot: "a.tar.gz" gives base "a.tar" and extension "gz", ".bashrc" gives an
    // empty base, and a name without a dot has an empty extension.
    const int dot = name.lastIndexOf('.');
    if (dot < 0)
        return {name, QByteArray()};
    return {name.left(dot), name.mid(dot + 1)};
}

QByteArray y_abc(std::int64_t value)
{
    if (value < 0) {
        // The magnitude of the most negative value does not fit; one less does
        // no harm to a name.
        const std::int64_t m = value == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max()
                                                                                : -value;
        return '-' + y_abc(m);
    }
    QByteArray out;
    // The do-while makes 0 yield "A"; letters are prepended, so 27 gives "B" for 27 % 26 = 1, then
    // "B" again for 1, which makes "BB".
    do {
        out.prepend(char('A' + value % 26));
        value /= 26;
    } while (value > 0);
    return out;
}

std::optional<std::int64_t> y_123(const QByteArray& letters)
{
    std::int64_t v = 0;
    for (char c : letters) {
        if (c < 'A' || c > 'Z')
            return std::nullopt;
        v = v * 26 + (c - 'A');
        // Checked after each letter, so v stays below 26 times the 32-bit maximum plus 26 and the
        // 64-bit type cannot overflow; "BA" gives 1 * 26 + 0 = 26.
        if (v > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
    }
    return v;
}

QByteArray sequence_text(std::int64_t value, SeqKind kind, int width)
{
    QByteArray text = kind == SeqKind::Number ? QByteArray::number(qlonglong(value)) : y_abc(value);
    // For example, 7 at width 3 gives "007" for numbers and "AAH" for letters, since 7 is "H".
    if (text.size() < width)
        text.prepend(QByteArray(width - text.size(), kind == SeqKind::Number ? '0' : 'A'));
    return text;
}

QByteArray newname(const QByteArray& old_part, const QByteArray& tmpl, std::int64_t seq_value, SeqKind kind)
{
    QByteArray out;
    out.reserve(tmpl.size() + old_part.size());
    for (int i = 0; i < tmpl.size();) {
        const char c = tmpl[i];
        // "*" may appear any number of times; each occurrence copies the whole old part.
        if (c == '*') {
            out += old_part;
            ++i;
        } else if (c == '#') {
            // A run of "#" is taken whole: "IMG_###" with value 7 gives "IMG_007", while "#_#"
            // gives two separate values of width one.
            int run = 0;
            while (i < tmpl.size() && tmpl[i] == '#') {
                ++run;
                ++i;
            }
            out += sequence_text(seq_value, kind, run);
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QByteArray ascii_upper(QByteArray s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

QByteArray ascii_lower(QByteArray s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

QByteArray new_file_name(const QByteArray& old_name, const QByteArray& name_tmpl, const QByteArray& ext_tmpl,
                         std::int64_t seq_value, SeqKind kind, CaseConv conv)
{
    const NameParts old = split_name(old_name);
    QByteArray base = newname(old.base, name_tmpl, seq_value, kind);
    QByteArray ext = newname(old.ext, ext_tmpl, seq_value, kind);
    // The dot is added only when the expanded extension is non-empty: "photo.jpg" with "IMG_###",
    // "*" and value 1 gives "IMG_001.jpg", while "readme" with "*" as extension template gets no
    // dot.
    if (!ext.isEmpty())
        ext.prepend('.');
    // The conversion comes after the dot is added, so ExtUpper turns ".jpg" into ".JPG" and leaves
    // the dot as it is.
    switch (conv) {
    case CaseConv::None:
        break;
    case CaseConv::NameUpper:
        base = ascii_upper(base);
        break;
    case CaseConv::NameLower:
        base = ascii_lower(base);
        break;
    case CaseConv::ExtUpper:
        ext = ascii_upper(ext);
        break;
    case CaseConv::ExtLower:
        ext = ascii_lower(ext);
        break;
    case CaseConv::AllUpper:
        base = ascii_upper(base);
        ext = ascii_upper(ext);
        break;
    case CaseConv::AllLower:
        base = ascii_lower(base);
        ext = ascii_lower(ext);
        break;
    }
    return base + ext;
}

std::vector<QByteArray> new_names(const std::vector<QByteArray>& old_names, const RenameOptions& opt)
{
    const QByteArray name_tmpl = opt.name_template.toUtf8();
    const QByteArray ext_tmpl = opt.ext_template.toUtf8();
    std::vector<QByteArray> out;
    out.reserve(old_names.size());
    // As an example of the wrap below, start 2147483647 with step 1 gives the second entry
    // -2147483648.
    std::int64_t seq = opt.start;
    for (const QByteArray& name : old_names) {
        out.push_back(new_file_name(name, name_tmpl, ext_tmpl, seq, opt.kind, opt.case_conv));
        // Wraps like the 32-bit counter it stands for instead of overflowing.
        seq = std::int64_t(std::int32_t(std::uint32_t(seq) + std::uint32_t(opt.step)));
    }
    return out;
}

QString display_name(const QByteArray& name)
{
    QString out;
    int i = 0;
    while (i < name.size()) {
        // Longest valid UTF-8 sequence starting here (1 to 4 bytes).
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The lead byte decides the length: one byte below 0x80, two for 110xxxxx, three for
        // 1110xxxx, four for 11110xxx; a continuation byte or any other lead gives 0 and is shown
        // as \xNN.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        QString piece;
        // A sequence cut off by the end of the name, such as a lone 0xC3 as the last byte, is
        // shown byte by byte.
        if (len > 0 && i + len <= name.size()) {
            const QByteArray seq = name.mid(i, len);
            piece = QString::fromUtf8(seq);
            // A broken or overlong sequence decodes to the replacement character.
            if (piece.contains(QChar::ReplacementCharacter) || piece.toUtf8() != seq)
                len = 0;
        } else {
            len = 0;
        }
        // A rejected sequence consumes only its first byte, so the bytes after it are tried again
        // as a start.
        if (len == 0) {
            out += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
            ++i;
            continue;
        }
        // Only single-byte controls and DEL are escaped; valid multi-byte characters are shown as
        // decoded.
        if (len == 1 && (c < 0x20 || c == 0x7f)) {
            switch (c) {
            case '\n': out += QStringLiteral("\\n"); break;
            case '\t': out += QStringLiteral("\\t"); break;
            case '\r': out += QStringLiteral("\\r"); break;
            default: out += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
            }
        } else {
            out += piece;
        }
        i += len;
    }
    return out;
}

}  // namespace lumtrex::rename
