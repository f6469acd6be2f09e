/*
 * Turns the names shown to the user into raw byte names inside a canonical folder, pairs each
 * entry with the new name from new_names, and checks the resulting plan. mark_clashes flags rows
 * whose target is shared with another row or is occupied when that row's turn comes. mark_unsafe
 * and unsafe_rows flag new names the file system cannot take. A folder is listed at most once per
 * lookup call, and only when a name is not found directly.
 */
#include "tools/rename/rename_plan.h"

#include "imaging/files/native_path.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <map>

namespace lumtrex::rename {

// Avoids a doubled slash, e.g. "/" and "a" give "/a", not "//a".
QByteArray join(const QByteArray& dir, const QByteArray& name)
{
    if (dir.endsWith('/'))
        return dir + name;
    return dir + '/' + name;
}

namespace {

bool exists_no_follow(const QByteArray& path, struct stat* st = nullptr)
{
    struct stat s;
    // lstat, so a symlink counts as existing even when its target is gone.
    return ::lstat(path.constData(), st ? st : &s) == 0;
}

QByteArray canonical_dir(const QByteArray& dir)
{
    char buf[PATH_MAX];
    // Resolves symlinks and ".."; on failure the input comes back unchanged. Plans key paths by
    // their bytes, so one folder must always be spelled the same way.
    if (::realpath(dir.constData(), buf))
        return QByteArray(buf);
    return dir;
}

// The raw names of a folder, by the text they show as.
QMultiHash<QString, QByteArray> shown_names(const QByteArray& dir)
{
    // Several raw names can show as one text, so a multi-hash keeps all of them for find_entry to
    // count.
    QMultiHash<QString, QByteArray> out;
    for (const QString& name : folder_names(path_from_native(dir)))
        out.insert(path_for_display(name), path_to_native(name));
    return out;
}

// Looks one shown name up in a folder; `listing` is read on first need.
Entry find_entry(const QByteArray& dir, const QString& name, QMultiHash<QString, QByteArray>& listing, bool& listed)
{
    Entry e;
    e.dir = dir;
    e.name = path_to_native(name);
    // A name holding U+FFFD skips the direct check and is matched only through the listing.
    if (!name.contains(QChar::ReplacementCharacter) && exists_no_follow(join(dir, e.name)))
        return e;
    // One listing is shared by all names of a resolve_entries call.
    if (!listed) {
        listing = shown_names(dir);
        listed = true;
    }
    // One match gives the raw name. Several matches give a problem. With none, the converted name
    // stays.
    const QList<QByteArray> raw = listing.values(path_for_display(name));
    if (raw.size() == 1)
        e.name = raw.first();
    else if (raw.size() > 1)
        e.problem = QStringLiteral("有 %1 个文件显示为同一名称，无法区分").arg(raw.size());
    // Not found: the rename reports it when its turn comes.
    return e;
}

}  // namespace

std::vector<Entry> resolve_entries(const QString& folder, const QStringList& names)
{
    const QByteArray dir = canonical_dir(path_to_native(QDir::cleanPath(folder)));
    QMultiHash<QString, QByteArray> listing;
    bool listed = false;
    std::vector<Entry> out;
    out.reserve(names.size());
    for (const QString& n : names)
        out.push_back(find_entry(dir, n, listing, listed));
    return out;
}

Entry resolve_path(const QString& path)
{
    QMultiHash<QString, QByteArray> listing;
    bool listed = false;
    const QByteArray dir = canonical_dir(path_to_native(absolute_folder(path)));
    return find_entry(dir, QFileInfo(path).fileName(), listing, listed);
}

std::vector<PlanRow> build_plan(const std::vector<Entry>& entries, const RenameOptions& opt)
{
    std::vector<QByteArray> names;
    names.reserve(entries.size());
    for (const Entry& e : entries)
        names.push_back(e.name);
    // new_names sees all names in entry order, and plan[i] pairs entries[i] with fresh[i].
    const std::vector<QByteArray> fresh = new_names(names, opt);
    std::vector<PlanRow> plan(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        plan[i].entry = entries[i];
        plan[i].new_name = fresh[i];
    }
    return plan;
}

// False when the name template has neither '#' nor '*', or has '*' without '#' while the extension
// template has neither. E.g. "*" with "jpg" gives false, while "*" with "#" or "*_#" gives true.
bool templates_change_names(const RenameOptions& opt)
{
    const QString& n = opt.name_template;
    const QString& x = opt.ext_template;
    const bool n_hash = n.contains(QLatin1Char('#'));
    const bool n_star = n.contains(QLatin1Char('*'));
    if (!n_hash && !n_star)
        return false;
    if (n_star && !n_hash && !x.contains(QLatin1Char('#')) && !x.contains(QLatin1Char('*')))
        return false;
    return true;
}

QString unchanged_names_text() { return QStringLiteral("文件名没有变动,可能会出现重名!"); }

int mark_clashes(std::vector<PlanRow>& plan)
{
    // Rows sharing one new name in one folder.
    QHash<QByteArray, int> count;
    // Counts targets of changing rows. Two rows aimed at one path both become Duplicate.
    for (const PlanRow& r : plan)
        if (!r.unchanged())
            ++count[join(r.entry.dir, r.new_name)];
    // Walk the rows in order: a name is taken when it exists on disk and no
    // earlier row moved it away, or an earlier row moved onto it.
    QSet<QByteArray> freed, taken;
    // Order matters. With rows a→b then b→c, an existing b clashes with the first row. With b→c
    // first, b is freed and a→b passes.
    int marked = 0;
    for (PlanRow& r : plan) {
        r.clash = Clash::None;
        if (r.unchanged())
            continue;
        const QByteArray from = join(r.entry.dir, r.entry.name);
        const QByteArray to = join(r.entry.dir, r.new_name);
        if (count.value(to) > 1) {
            r.clash = Clash::Duplicate;
        } else if (taken.contains(to)) {
            r.clash = Clash::Existing;
        } else if (!freed.contains(to)) {
            // A hard link with a second name is another name on disk, hence nlink 1.
            struct stat st_to, st_from;
            // The entry itself under another spelling (a folder that ignores
            // letter case) is no clash.
            if (exists_no_follow(to, &st_to) &&
                !(exists_no_follow(from, &st_from) && st_to.st_dev == st_from.st_dev && st_to.st_ino == st_from.st_ino &&
                  st_from.st_nlink == 1))
                r.clash = Clash::Existing;
        }
        if (r.clash != Clash::None) {
            ++marked;
            continue;
        }
        // Only rows that will rename update the sets, so a clashing row frees nothing.
        freed.insert(from);
        taken.remove(from);
        taken.insert(to);
        freed.remove(to);
    }
    return marked;
}

namespace {

// folder_name_max of each folder once per plan.
class NameMaxCache {
public:
    // Looks each folder up once and keeps its result for later rows of the same plan.
    long of(const QByteArray& dir)
    {
        auto it = cache_.find(dir);
        if (it == cache_.end())
            it = cache_.emplace(dir, folder_name_max(dir)).first;
        return it->second;
    }

private:
    std::map<QByteArray, long> cache_;
};

bool has_control(const QString& s)
{
    // C0 controls and DEL count; other characters pass.
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

QString row_text(const PlanRow& r, NameMaxCache& max)
{
    if (r.unchanged())
        return QString();
    const QString why = unsafe_name_reason(r.new_name, max.of(r.entry.dir));
    return why.isEmpty() ? QString() : QStringLiteral("“%1”：%2").arg(display_name(r.entry.name), why);
}

}  // namespace

long folder_name_max(const QByteArray& dir)
{
    // pathconf returns -1 when there is no limit or on error, and NAME_MAX is used then.
    const long m = ::pathconf(dir.constData(), _PC_NAME_MAX);
    return m > 0 ? m : NAME_MAX;
}

QString unsafe_name_reason(const QByteArray& n, long name_max)
{
    if (n.isEmpty())
        return QStringLiteral("新名称为空");
    if (n == "." || n == "..")
        return QStringLiteral("新名称“%1”不能用作文件名").arg(QString::fromLatin1(n));
    if (n.contains('/'))
        return QStringLiteral("新名称“%1”含有“/”").arg(display_name(n));
    if (n.contains('\0'))
        return QStringLiteral("新名称含有空字符");
    // Counts bytes, not characters: 300 bytes with a limit of 255 are refused.
    if (n.size() > name_max)
        return QStringLiteral("新名称长 %1 字节，超过文件系统允许的 %2 字节").arg(n.size()).arg(name_max);
    return QString();
}

int mark_unsafe(std::vector<PlanRow>& plan)
{
    NameMaxCache max;
    int marked = 0;
    for (PlanRow& r : plan) {
        r.unsafe = row_text(r, max);
        marked += !r.unsafe.isEmpty();
    }
    return marked;
}

QString unsafe_template_text(const RenameOptions& opt)
{
    if (has_control(opt.name_template) || has_control(opt.ext_template))
        return QStringLiteral("模板含有控制字符（如换行），不能用于文件名");
    return QString();
}

std::vector<UnsafeRow> unsafe_rows(const std::vector<PlanRow>& plan, const RenameOptions& opt)
{
    std::vector<UnsafeRow> out;
    // Row -1 marks a problem of the templates, not of one row.
    if (const QString t = unsafe_template_text(opt); !t.isEmpty())
        out.push_back({-1, t});
    NameMaxCache max;
    for (std::size_t i = 0; i < plan.size(); ++i)
        if (const QString t = row_text(plan[i], max); !t.isEmpty())
            out.push_back({int(i), t});
    return out;
}

}  // namespace lumtrex::rename
