// The folder tree's icons and type names, given without asking the MIME
// database about each entry.
//
// QFileSystemModel hands every entry of a folder it watches to its icon
// provider, on the interface thread, whenever that folder changes on disk:
// files too, which the tree never shows. Qt's own provider finds each entry's
// type by name and by content (opening the file). In a busy parent folder
// (hundreds of entries, changing several times a second, like /tmp during a
// build) that kept the interface thread busy for 100 ms and more at a time,
// whatever the user was doing in the list or the thumbnails. The tree shows
// folders only, and every folder the same icon.
#pragma once

#include <QFileIconProvider>
#include <QIcon>
#include <QObject>

namespace lumtrex {

// A child of the model it serves, so that it lives as long as the model.
class FolderTreeIcons : public QObject, public QFileIconProvider {
public:
    explicit FolderTreeIcons(QObject* model);
    using QFileIconProvider::icon;
    // The root: the drive icon; a folder: the folder icon; anything else: the file icon.
    QIcon icon(const QFileInfo& info) const override;
    // As Qt names folders and the root; a file is only "File".
    QString type(const QFileInfo& info) const override;

private:
    QIcon drive_, folder_, file_;
};

}  // namespace lumtrex
