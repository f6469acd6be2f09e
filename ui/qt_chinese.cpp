/*
 * Installs Qt's Chinese catalogue plus a small translator for three file-dialog words, guarded by
 * a static pointer so a second successful call does nothing.
 */
#include "ui/qt_chinese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace lumtrex {

namespace {

// The few words Qt's Chinese file lacks: the file dialogs' "Type" column of
// folders and drives (Qt 6.4).
class QtGaps : public QTranslator {
public:
    using QTranslator::QTranslator;
    // It loads no file, so it reports itself as not empty.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        if (qstrcmp(source, "Folder") == 0)
            return QStringLiteral("文件夹");
        if (qstrcmp(source, "File") == 0)
            return QStringLiteral("文件");
        if (qstrcmp(source, "Drive") == 0)
            return QStringLiteral("驱动器");
        return {};
    }
};

}  // namespace

bool install_qt_chinese()
{
    // Set only on success, so a failed load is retried on the next call.
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    translator = t;
    // Installed last, so Qt asks it before the catalogue; for any other text its empty answer
    // leaves the translation to the catalogue.
    QCoreApplication::installTranslator(new QtGaps(QCoreApplication::instance()));
    return true;
}

}  // namespace lumtrex
