/*
 * Carries out a plan row by row, keeps a tab-separated journal of each rename that succeeded, and
 * reads such a journal back to restore the names. run_plan calls rename_no_replace for each
 * changed row, opens the journal on the first success and appends one escaped "old, new,
 * device:inode" line per rename. last_journal, journal_size and undo_journal work on the files it
 * leaves. undo_journal replays the lines newest first and checks each entry's device:inode against
 * the journal before renaming it back. It then renames the journal with ".undone", so the
 * "rename-*.tsv" filter of last_journal no longer matches it.
 */
#include "tools/rename/rename_run.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace lumtrex::rename {

namespace {

// The header starts with "#", which journal_size and undo_journal skip as a comment line.
const char kHeader[] = "# lumtrex rename journal: old path, new path, device:inode\n";
const char kJournalPrefix[] = "rename-";
const char kJournalSuffix[] = ".tsv";

// The entry's own device and inode as "dev:ino" (lstat does not follow a symbolic link), or empty
// when lstat fails; undo_journal compares it with the value taken right after the rename to tell
// whether the name still points at the same entry.
QByteArray identity(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return QByteArray();
    return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino));
}

// A new journal file, named by the time so that the newest sorts last.
bool open_journal(const QString& dir, QFile& file, QString* why)
{
    if (!QDir().mkpath(dir)) {
        *why = QStringLiteral("无法建立文件夹 %1").arg(dir);
        return false;
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // NewOnly refuses an existing file, so a name that is already taken moves on to the next
    // suffix, "-001" up to "-999"; an open that fails for another reason, with no file there, ends
    // the loop with that error.
    for (int n = 0; n < 1000; ++n) {
        const QString name = QString::fromLatin1(kJournalPrefix) + stamp +
                             (n ? QStringLiteral("-%1").arg(n, 3, 10, QLatin1Char('0')) : QString()) +
                             QString::fromLatin1(kJournalSuffix);
        file.setFileName(QDir(dir).filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.write(kHeader);
            // The header must reach the disk, so a failed flush counts as a failed open.
            return file.flush();
        }
        if (file.exists())
            continue;
        break;
    }
    *why = file.errorString();
    return false;
}

}  // namespace

// The backslash is escaped too, so journal_unescape can tell an escaped tab from a name holding a
// backslash followed by "t"; tabs and newlines must not appear raw, since they separate the fields
// and the lines.
QByteArray journal_escape(const QByteArray& path)
{
    QByteArray out;
    out.reserve(path.size());
    for (char c : path) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

QByteArray journal_unescape(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end is kept as it is; after a backslash, "t", "n" and "r"
        // turn back into control bytes and any other byte stands for itself, so the four bytes a,
        // backslash, t, b become a, tab, b.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

RunReport run_plan(const std::vector<PlanRow>& plan, const QString& journal_dir, const FailureHandler& on_failure,
                   NoReplaceMethod method, const RenamedHandler& on_renamed)
{
    RunReport rep;
    QFile journal;
    // An empty journal_dir counts as already tried, so no journal is ever opened for that run.
    bool journal_tried = journal_dir.isEmpty();
    for (const PlanRow& row : plan) {
        // A row that keeps its name but carries a problem still takes the failure path, because
        // why starts as that problem.
        if (row.unchanged() && row.entry.problem.isEmpty()) {
            ++rep.unchanged;
            continue;
        }
        const QByteArray from = join(row.entry.dir, row.entry.name);
        const QByteArray to = join(row.entry.dir, row.new_name);
        QString why = row.entry.problem;
        // A name the plan should have refused never reaches the file system:
        // with a "/" it would move the entry into another folder.
        if (why.isEmpty())
            why = unsafe_name_reason(row.new_name, folder_name_max(row.entry.dir));
        if (why.isEmpty() && rename_no_replace(from, to, &why, method)) {
            ++rep.renamed;
            // The journal is opened on the first successful rename only, so a run that renames
            // nothing leaves no file and RunReport::journal stays empty; when opening fails,
            // journal_error keeps the reason and the renames go on without a journal.
            if (!journal_tried) {
                journal_tried = true;
                if (open_journal(journal_dir, journal, &rep.journal_error))
                    rep.journal = journal.fileName();
            }
            if (journal.isOpen()) {
                // Written as it happens, so a run cut short still leaves a
                // journal of what it did.
                journal.write(journal_escape(from) + '\t' + journal_escape(to) + '\t' + identity(to) + '\n');
                // Only the first write error is kept.
                if (!journal.flush() && rep.journal_error.isEmpty())
                    rep.journal_error = journal.errorString();
            }
            if (on_renamed)
                on_renamed(row);
            continue;
        }
        ++rep.failed;
        // Without a handler every failure is passed over and the run goes on; a handler that
        // returns false ends the run with stopped set.
        if (on_failure && !on_failure(row, why)) {
            rep.stopped = true;
            break;
        }
    }
    return rep;
}

QString journal_folder(const QString& data_dir) { return QDir(data_dir).filePath(QStringLiteral("rename-journal")); }

QString last_journal(const QString& journal_dir)
{
    // The names embed the time as zero-padded fields, so sorting by name puts later timestamps
    // last; undone journals end in ".undone" and fall outside this filter.
    const QStringList names =
        QDir(journal_dir).entryList({QString::fromLatin1(kJournalPrefix) + QLatin1Char('*') + QString::fromLatin1(kJournalSuffix)},
                                    QDir::Files, QDir::Name);
    return names.isEmpty() ? QString() : QDir(journal_dir).filePath(names.last());
}

int journal_size(const QString& journal_path)
{
    QFile f(journal_path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    int n = 0;
    while (!f.atEnd()) {
        const QByteArray l = f.readLine();
        // Counts every line that is neither a "#" comment nor blank.
        n += !l.startsWith('#') && l.trimmed().size() > 0;
    }
    return n;
}

UndoReport undo_journal(const QString& journal_path)
{
    UndoReport rep;
    QFile f(journal_path);
    if (!f.open(QIODevice::ReadOnly)) {
        rep.error = QStringLiteral("无法读取改名记录 %1：%2").arg(journal_path, f.errorString());
        return rep;
    }
    struct Line {
        QByteArray old_path, new_path, id;
    };
    std::vector<Line> lines;
    // All lines are read before any rename, so the undo can run in reverse order.
    while (!f.atEnd()) {
        QByteArray l = f.readLine();
        // readLine keeps the line break; without the chop the last field would end in "\n".
        if (l.endsWith('\n'))
            l.chop(1);
        if (l.isEmpty() || l.startsWith('#'))
            continue;
        const QList<QByteArray> parts = l.split('\t');
        // A line with only two fields still undoes, just without the identity check; a line with
        // no tab at all is reported and skipped.
        if (parts.size() < 2) {
            rep.failures << QStringLiteral("无法识别的记录行：%1").arg(display_name(l));
            continue;
        }
        lines.push_back({journal_unescape(parts[0]), journal_unescape(parts[1]), parts.size() > 2 ? parts[2] : QByteArray()});
    }
    f.close();
    // Newest first matters when rows shared names: if row one renamed b to c and row two renamed a
    // to b, undoing b to a first frees b for c to b, whereas journal order would find b taken.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const QString shown = display_name(it->new_path);
        const QByteArray now = identity(it->new_path);
        if (now.isEmpty()) {
            rep.failures << QStringLiteral("“%1”已不存在，未恢复").arg(shown);
            continue;
        }
        // A line without an identity skips this check.
        if (!it->id.isEmpty() && now != it->id) {
            rep.failures << QStringLiteral("“%1”在改名后已被更换，未恢复").arg(shown);
            continue;
        }
        QString why;
        if (rename_no_replace(it->new_path, it->old_path, &why))
            ++rep.restored;
        else
            rep.failures << QStringLiteral("“%1”无法恢复为“%2”：%3").arg(shown, display_name(it->old_path), why);
    }
    // Done whenever the journal was read, even with failures, so the same journal is not offered
    // again.
    QFile::rename(journal_path, journal_path + QStringLiteral(".undone"));
    return rep;
}

}  // namespace lumtrex::rename
