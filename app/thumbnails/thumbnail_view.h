// The main window's thumbnail view (ListView1): the switch between it and the
// file list, its image list (ImageList_XT), the builder that fills it, the
// mirroring of its selection into the file list, and its context-menu rules.
//
// Everything here runs on the user-interface thread; the builder's worker
// reaches this object only through the hand-overs of TMYThread (as its
// ThumbTarget).
#pragma once

#include "app/thumbnails/tmy_thread.h"

#include <QIcon>
#include <QImage>
#include <QObject>

#include <memory>
#include <vector>

class QItemSelection;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace lumtrex {

class MainWindow;
class ThumbnailCache;

// The name on disk of a thumbnail item (its caption shows U+FFFD for bytes
// that are no valid UTF-8).
QString thumb_item_name(const QListWidgetItem* item);

class ThumbnailView : public QObject, private ThumbTarget {
    Q_OBJECT
public:
    explicit ThumbnailView(MainWindow& window);
    ~ThumbnailView() override;

    // BitBtn3 "缩略图" / "详细列表": switches between the file list and the thumbnails.
    void BitBtn3Click();
    // The thumbnails are the active view.
    bool shown() const { return shown_; }
    // A builder is running.
    bool building() const;
    // Tiles of the last builder that came from the shared cache.
    int cache_hits() const;

    // ImageList_XT: image 0 is the placeholder, image k the k-th finished tile.
    int image_count() const { return int(images_.size()); }
    QImage image(int index) const;
    // The image index item i of the view shows.
    int image_of(int item) const;

    // Where the shared thumbnails are kept (tests point it at a folder of their own).
    void set_cache_folder(const QString& folder);
    // The pause of the builder before each thumbnail (tests shorten it).
    void set_pause(std::chrono::milliseconds pause) { pause_ = pause; }

private:
    // ThumbTarget: called by the builder, on this thread.
    void reset_images(const Bitmap& placeholder) override;
    void add_items(const QStringList& names) override;
    void place(const std::vector<FinishedItem>& done) override;
    void builder_ended(bool refresh) override;

    // The row of the builder's item `at` named `name`: `at`, or nearer the
    // front when the view has lost items before it; -1 when it has gone.
    int row_of_item(int at, const QString& name) const;
    void remove_item(int row);
    void set_tile(int row, const Bitmap& tile);

    void start_builder(bool refresh);
    void stop_builder();
    void clear_view();
    void folder_changed(const QString& path);
    void refreshed();
    void selection_changed(const QItemSelection& selected, const QItemSelection& deselected);
    // The file-list row of a thumbnail (its name on disk and its caption), or -1.
    int list_row_of(const QString& name, const QString& caption) const;
    void open_item(int item);
    void menu_opening();

    bool eventFilter(QObject* obj, QEvent* e) override;

    MainWindow& w_;
    QListWidget* view_;
    QPushButton* switch_button_;
    QIcon control_icon_;  // BitBtn3's picture while the file list is shown
    std::vector<QImage> images_;
    std::vector<QIcon> icons_;
    std::unique_ptr<TMYThread> thread_;
    std::shared_ptr<const ThumbnailCache> cache_;
    std::chrono::milliseconds pause_{18};
    bool shown_ = false;
};

}  // namespace lumtrex
