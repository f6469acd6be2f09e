#include "cli/language.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <algorithm>
#include <cstring>
#include <vector>

namespace lumtrex::cli {

namespace {

// The messages the picture core tells, as the core forms them: "%1", "%2", ...
// stand for what it sets in (file names, numbers, reasons). Most are the
// windows' Chinese texts; a few reasons of the loaders and writers are English.
// The translation of a run turns each into the run's language.
const char* const kCoreMessages[] = {
    // Loading and saving pictures.
    QT_TRANSLATE_NOOP("core", "不能识别的格式或者有其它程序正使用此文件，打开出错！"),
    QT_TRANSLATE_NOOP("core", "保存失败！文件属性可能为只读或磁盘空间不足。请检查！"),
    QT_TRANSLATE_NOOP("core", "原文件无法放入回收站，未被覆盖：%1"),
    QT_TRANSLATE_NOOP("core", "新文件名太长（超过%1字节），不能保存：%2"),
    QT_TRANSLATE_NOOP("core", "图片文件%1出错,此图片将不被处理!"),
    QT_TRANSLATE_NOOP("core", "Targa image: 1 or 4 bit color depth not allowed. Convert to 256 colors?"),
    QT_TRANSLATE_NOOP("core", "Unknown picture file extension (.%1)"),
    QT_TRANSLATE_NOOP("core", "not a file: %1"),
    QT_TRANSLATE_NOOP("core", "cannot open %1: %2"),
    QT_TRANSLATE_NOOP("core", "file too large: %1"),
    QT_TRANSLATE_NOOP("core", "empty file: %1"),
    QT_TRANSLATE_NOOP("core", "out of memory"),
    QT_TRANSLATE_NOOP("core", "no decoder for .%1"),
    QT_TRANSLATE_NOOP("core", "no extension"),
    QT_TRANSLATE_NOOP("core", "no frame"),
    QT_TRANSLATE_NOOP("core", "the link leads to no file"),
    QT_TRANSLATE_NOOP("core", "not a regular file"),
    QT_TRANSLATE_NOOP("core", "target is read-only"),
    // Colour depths, as info shows them.
    QT_TRANSLATE_NOOP("core", "色深：1位(单色)"),
    QT_TRANSLATE_NOOP("core", "色深：4位(16色)"),
    QT_TRANSLATE_NOOP("core", "色深：8位(256色)"),
    QT_TRANSLATE_NOOP("core", "色深：15位(高彩色)"),
    QT_TRANSLATE_NOOP("core", "色深：16位(高彩色)"),
    QT_TRANSLATE_NOOP("core", "色深：24位(真彩色)"),
    QT_TRANSLATE_NOOP("core", "色深：32位(真彩色)"),
    QT_TRANSLATE_NOOP("core", "色深：未知"),
    // The converter.
    QT_TRANSLATE_NOOP("core", "文件打开出错！"),
    QT_TRANSLATE_NOOP("core", "宽或高不能为零!"),
    // GIF animations.
    QT_TRANSLATE_NOOP("core", "选中的不是GIF文件!"),
    QT_TRANSLATE_NOOP("core", "选中的GIF不是动态的,不需要导出!"),
    QT_TRANSLATE_NOOP("core", "图片序列导出成功，保存在以GIF文件名新建目录下!"),
    QT_TRANSLATE_NOOP("core", "GIF文件导出错误!"),
    QT_TRANSLATE_NOOP("core", "GIF动画需要两张以上图片组成!"),
    // The editor.
    QT_TRANSLATE_NOOP("core", "图片没有任何改变!请将相关设置生效"),
    QT_TRANSLATE_NOOP("core", "该日期格式不能被识别！"),
    QT_TRANSLATE_NOOP("core", "边框文件不存在!"),
    QT_TRANSLATE_NOOP("core", "选择的边框文件无效!"),
    QT_TRANSLATE_NOOP("core", "%1: the crop rectangle leaves nothing of the picture; not saved"),
    QT_TRANSLATE_NOOP("core", "%1: nothing was rendered (out of memory); not saved"),
    QT_TRANSLATE_NOOP("core", "%1: not a .tga, .bmp, .jpg, .jpeg or .gif file, skipped"),
    QT_TRANSLATE_NOOP("core", "the animation is too large"),
    QT_TRANSLATE_NOOP("core", "out of memory while rendering a frame"),
    QT_TRANSLATE_NOOP("core", "out of memory while reducing a frame"),
    // The editor's settings file.
    QT_TRANSLATE_NOOP("core", "not a JSON document: %1 (at byte %2)"),
    QT_TRANSLATE_NOOP("core", "the settings must be a JSON object"),
    QT_TRANSLATE_NOOP("core", "unknown key"),
    QT_TRANSLATE_NOOP("core", "should be an object"),
    QT_TRANSLATE_NOOP("core", "should be true or false"),
    QT_TRANSLATE_NOOP("core", "should be a text"),
    QT_TRANSLATE_NOOP("core", "should be a whole number"),
    QT_TRANSLATE_NOOP("core", "should be a number or the text of one"),
    QT_TRANSLATE_NOOP("core", "should be a number"),
    QT_TRANSLATE_NOOP("core", "should be from %1 to %2"),
    QT_TRANSLATE_NOOP("core", "should be a number (percent of the picture size)"),
    QT_TRANSLATE_NOOP("core", "should be [red, green, blue]"),
    QT_TRANSLATE_NOOP("core", "should be [red, green, blue], each from 0 to 255"),
    QT_TRANSLATE_NOOP("core", "should be one of %1"),
    QT_TRANSLATE_NOOP("core", "should be a list of whole numbers"),
    // Movie stills.
    QT_TRANSLATE_NOOP("core", "所选文件中没有发现可识别的影片！"),
    QT_TRANSLATE_NOOP("core", "该影片不能被识别！"),
    QT_TRANSLATE_NOOP("core", "所有图片生成完毕！"),
    QT_TRANSLATE_NOOP("core", "缩图尺寸过大，内存不足，无法生成！"),
    // Renaming and its journal.
    QT_TRANSLATE_NOOP("core", "文件名没有变动,可能会出现重名!"),
    QT_TRANSLATE_NOOP("core", "有 %1 个文件显示为同一名称，无法区分"),
    QT_TRANSLATE_NOOP("core", "模板含有控制字符（如换行），不能用于文件名"),
    QT_TRANSLATE_NOOP("core", "新名称为空"),
    QT_TRANSLATE_NOOP("core", "新名称“%1”不能用作文件名"),
    QT_TRANSLATE_NOOP("core", "新名称“%1”含有“/”"),
    QT_TRANSLATE_NOOP("core", "新名称含有空字符"),
    QT_TRANSLATE_NOOP("core", "新名称长 %1 字节，超过文件系统允许的 %2 字节"),
    QT_TRANSLATE_NOOP("core", "无法建立文件夹 %1"),
    QT_TRANSLATE_NOOP("core", "无法读取改名记录 %1：%2"),
    QT_TRANSLATE_NOOP("core", "无法识别的记录行：%1"),
    QT_TRANSLATE_NOOP("core", "“%1”已不存在，未恢复"),
    QT_TRANSLATE_NOOP("core", "“%1”在改名后已被更换，未恢复"),
    QT_TRANSLATE_NOOP("core", "“%1”无法恢复为“%2”：%3"),
    QT_TRANSLATE_NOOP("core", "%1；文件留在临时名称 %2"),
    QT_TRANSLATE_NOOP("core", "目标名称已存在"),
    // The Trash.
    QT_TRANSLATE_NOOP("core", "回收站 %1 无法使用（%2）"),
    QT_TRANSLATE_NOOP("core", "文件所在的文件系统（%1）上没有回收站，也无法建立（%2）"),
    QT_TRANSLATE_NOOP("core", "回收站所在的磁盘已满"),
    QT_TRANSLATE_NOOP("core", "回收站与文件不在同一文件系统上"),
    QT_TRANSLATE_NOOP("core", "无法放入回收站 %1（%2）"),
};

// How the core and the command line join a message to what it is about: only
// the parts are translated.
const char* const kJoins[] = {"%1: %2", "“%1”：%2", "%1 (%2)"};

struct Pattern {
    QString source;  // as in the translation files: the lookup key
    QRegularExpression match;
    int args = 0;
    bool join = false;
};

Pattern make_pattern(const QString& source, bool join)
{
    static const QRegularExpression marker(QStringLiteral("%([1-9])"));
    Pattern p;
    p.source = source;
    p.join = join;
    QString re;
    qsizetype at = 0;
    auto it = marker.globalMatch(source);
    while (it.hasNext()) {
        const auto m = it.next();
        re += QRegularExpression::escape(source.mid(at, m.capturedStart() - at));
        // The first parts match as little as they can: a name with the joining
        // text in it is rarer than a reason with it.
        re += QStringLiteral("(.+?)");
        ++p.args;
        at = m.capturedEnd();
    }
    re += QRegularExpression::escape(source.mid(at));
    if (p.args > 0 && re.endsWith(QLatin1String("(.+?)")))
        re.replace(re.size() - 5, 5, QStringLiteral("(.+)"));
    p.match = QRegularExpression(QRegularExpression::anchoredPattern(re),
                                 QRegularExpression::DotMatchesEverythingOption);
    return p;
}

// Messages with parts first, the longest fixed text first: the most particular
// pattern wins; the joins last.
const std::vector<Pattern>& patterns()
{
    static const std::vector<Pattern> all = [] {
        std::vector<Pattern> v;
        for (const char* m : kCoreMessages)
            if (std::strstr(m, "%1"))
                v.push_back(make_pattern(QString::fromUtf8(m), false));
        std::stable_sort(v.begin(), v.end(), [](const Pattern& a, const Pattern& b) {
            return a.source.size() - 3 * a.args > b.source.size() - 3 * b.args;
        });
        for (const char* j : kJoins)
            v.push_back(make_pattern(QString::fromUtf8(j), true));
        return v;
    }();
    return all;
}

QString translate_core(const QString& message, int depth)
{
    if (message.isEmpty() || depth > 4)
        return message;
    const QByteArray key = message.toUtf8();
    const QString whole = QCoreApplication::translate("core", key.constData());
    if (whole != message)
        return whole;
    // Several lines: each on its own.
    if (message.contains(QLatin1Char('\n'))) {
        QStringList lines = message.split(QLatin1Char('\n'));
        for (QString& l : lines)
            l = translate_core(l, depth + 1);
        return lines.join(QLatin1Char('\n'));
    }
    for (const Pattern& p : patterns()) {
        const auto m = p.match.match(message);
        if (!m.hasMatch())
            continue;
        QString out = p.join ? p.source : QCoreApplication::translate("core", p.source.toUtf8().constData());
        QStringList parts;
        for (int i = 1; i <= p.args; ++i)
            parts << translate_core(m.captured(i), depth + 1);
        // One pass over the markers: a part that holds "%1" stays as it is.
        QString done;
        static const QRegularExpression marker(QStringLiteral("%([1-9])"));
        qsizetype at = 0;
        auto it = marker.globalMatch(out);
        while (it.hasNext()) {
            const auto mm = it.next();
            const int n = mm.captured(1).toInt();
            done += out.mid(at, mm.capturedStart() - at);
            done += n <= parts.size() ? parts[n - 1] : mm.captured(0);
            at = mm.capturedEnd();
        }
        done += out.mid(at);
        if (p.join && done == message)
            continue;  // nothing in it was translated: another join may split it better
        return done;
    }
    return message;
}

bool chinese_value(const QByteArray& v) { return v.startsWith("zh"); }

}  // namespace

bool chinese_locale()
{
    // The POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray v = qgetenv(name);
        if (!v.isEmpty())
            return chinese_value(v);
    }
    return false;
}

QString translations_folder()
{
    const QString forced = qEnvironmentVariable("LUMTREX_TRANSLATIONS");
    if (!forced.isEmpty())
        return forced;
    const QDir exe(QCoreApplication::applicationDirPath());
    // The build tree: <build>/cli/lumtrex-cli and <build>/translations.
    const QString built = exe.absoluteFilePath(QStringLiteral("../translations"));
    if (QFileInfo::exists(built + QStringLiteral("/lumtrex_en.qm")))
        return QDir::cleanPath(built);
    // Installed: <prefix>/bin/lumtrex-cli and <prefix>/share/lumtrex/translations.
    return QDir::cleanPath(exe.absoluteFilePath(QStringLiteral("../share/lumtrex/translations")));
}

bool install_translation()
{
    static QTranslator translator;
    const QString name = chinese_locale() ? QStringLiteral("lumtrex_zh_CN") : QStringLiteral("lumtrex_en");
    if (!translator.load(name, translations_folder()))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

QString core_text(const QString& message) { return translate_core(message, 0); }

}  // namespace lumtrex::cli
