// The file list's model on its own: what each row shows against what Qt's own
// provider says of the file, and rows that follow the folder as it changes.
#include "app/browser/file_list_model.h"
#include "app/browser/selection_status.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace lumtrex {
namespace {

class FileListModelTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    FileListModel model;

    QString path(const QString& name) const { return tmp.filePath(name); }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Reads the folder (again, when `again`) and waits until `rows` rows are in.
    bool read(int rows, bool again = false)
    {
        QSignalSpy loaded(&model, &FileListModel::directoryLoaded);
        if (again)
            model.setRootPath(QString());
        model.setRootPath(tmp.path());
        return QTest::qWaitFor([&] { return !loaded.isEmpty() && model.rowCount() == rows; }, 5000);
    }
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.data(model.index(r, FileListModel::NameColumn)).toString();
        return out;
    }
};

TEST_F(FileListModelTest, TypesAndIconsAreThoseQtGivesForEachEntry)
{
    static const char png_magic[] = "\x89PNG\r\n\x1a\n";
    write(QStringLiteral("photo.jpg"), QByteArray("\xff\xd8\xff\xe0", 4));
    write(QStringLiteral("notes.txt"), "text");
    // No extension: Qt finds the type by the content.
    write(QStringLiteral("picture"), QByteArray(png_magic, 8) + QByteArray(32, '\0'));
    write(QStringLiteral("archive.tar.gz"), "gz");
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("album")));
    ASSERT_TRUE(read(5)) << names().join(' ').toStdString();

    const QAbstractFileIconProvider qt;
    for (const char* name : {"photo.jpg", "notes.txt", "picture", "archive.tar.gz", "album"}) {
        SCOPED_TRACE(name);
        const QFileInfo info(path(QString::fromUtf8(name)));
        const QModelIndex row = model.index(info.filePath());
        ASSERT_TRUE(row.isValid());
        const QString type = model.data(row.siblingAtColumn(FileListModel::TypeColumn)).toString();
        if (info.isDir()) {
            EXPECT_EQ(type, QStringLiteral("文件夹"));
            EXPECT_TRUE(model.flags(row) & Qt::ItemIsDropEnabled);
        } else {
            EXPECT_EQ(type, qt.type(info));
            EXPECT_EQ(model.type(row), qt.type(info));
            EXPECT_FALSE(model.flags(row) & Qt::ItemIsDropEnabled);
        }
        const QIcon icon = model.data(row, Qt::DecorationRole).value<QIcon>();
        QIcon want = qt.icon(info);
        if (want.isNull())
            want = qt.icon(info.isDir() ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
        EXPECT_EQ(icon.name(), want.name());
        EXPECT_EQ(icon.isNull(), want.isNull());
        EXPECT_EQ(model.data(row, QFileSystemModel::FilePathRole).toString(), info.filePath());
        EXPECT_TRUE(model.flags(row) & Qt::ItemIsDragEnabled);
    }
    EXPECT_NE(model.type(model.index(path(QStringLiteral("picture")))),
              model.type(model.index(path(QStringLiteral("notes.txt")))));
}

TEST_F(FileListModelTest, RowsFollowTheFolderWhenItIsReadAgain)
{
    // Enough entries that Qt hands them over in more than one batch.
    for (int i = 0; i < 400; ++i)
        write(QStringLiteral("img%1.jpg").arg(i), "x");
    ASSERT_TRUE(read(400));
    const QStringList first = names();
    EXPECT_EQ(first.first(), QStringLiteral("img0.jpg"));
    EXPECT_EQ(first.at(2), QStringLiteral("img2.jpg"));  // digits by value
    EXPECT_EQ(first.last(), QStringLiteral("img399.jpg"));

    // A file grows, two go, one comes: after reading again every row is right.
    write(QStringLiteral("img7.jpg"), QByteArray(5000, 'y'));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("img100.jpg"))));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("img250.jpg"))));
    write(QStringLiteral("img1000.jpg"), "z");
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 399 && names().last() == QStringLiteral("img1000.jpg"); }, 5000));
    ASSERT_TRUE(read(399, true));
    const QStringList now = names();
    EXPECT_FALSE(now.contains(QStringLiteral("img100.jpg")));
    EXPECT_FALSE(now.contains(QStringLiteral("img250.jpg")));
    EXPECT_EQ(now.last(), QStringLiteral("img1000.jpg"));
    const QModelIndex grown = model.index(path(QStringLiteral("img7.jpg")), FileListModel::SizeColumn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.size(grown) == 5000; }, 5000));
    EXPECT_EQ(model.data(grown).toString(), size_text_kb(5000));
    // Every row's path leads back to its row.
    for (int r = 0; r < model.rowCount(); ++r)
        ASSERT_EQ(model.index(model.path_of(model.index(r, 0))).row(), r);

    // Sorted by size, the grown file comes last.
    model.sort(FileListModel::SizeColumn, Qt::AscendingOrder);
    EXPECT_EQ(names().last(), QStringLiteral("img7.jpg"));
}

}  // namespace
}  // namespace lumtrex
