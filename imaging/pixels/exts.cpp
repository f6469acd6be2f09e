/*
 * Holds the ';'-separated '*.ext' lists that decide which files count as pictures, convertible
 * files, tool inputs or movies, and tests a path's extension against such a list. file_ext takes
 * the lower-cased suffix from the last dot of the file name. ext_in_list compares it exactly
 * against each pattern with its '*' removed, so an upper-case entry in a list would never match.
 */
#include "imaging/pixels/exts.h"

#include <QFileInfo>
#include <QStringList>

namespace lumtrex {

// Today's formats, each where this build has its library (modern_codecs.h).
#ifdef LUMTREX_HAVE_HEIF
#define LUMTREX_HEIF_EXTS "*.heic;*.heif;"
#else
#define LUMTREX_HEIF_EXTS ""
#endif
#ifdef LUMTREX_HAVE_AVIF
#define LUMTREX_AVIF_EXTS "*.avif;"
#else
#define LUMTREX_AVIF_EXTS ""
#endif
#ifdef LUMTREX_HAVE_WEBP
#define LUMTREX_WEBP_EXTS "*.webp;"
#else
#define LUMTREX_WEBP_EXTS ""
#endif
#ifdef LUMTREX_HAVE_JXL
#define LUMTREX_JXL_EXTS "*.jxl;"
#else
#define LUMTREX_JXL_EXTS ""
#endif
// Each optional piece ends in ';' and is empty when its library is absent, so it can be spliced
// between two literals without leaving a doubled or missing separator.
#define LUMTREX_MODERN_EXTS LUMTREX_HEIF_EXTS LUMTREX_AVIF_EXTS LUMTREX_WEBP_EXTS LUMTREX_JXL_EXTS

// The lists keep their last entries last; today's formats go in before them.
const char* const kPicExts =
    "*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif;*.gif;*.jpg;*.jpeg;*.jpe;*.jif;*.pcx;*.bmp;*.dib;*.rle;"
    "*.ico;*.cur;*.png;*.dcm;*.dic;*.dicom;*.wmf;*.emf;*.tga;*.targa;*.vda;*.icb;*.vst;*.pix;*.pxm;"
    "*.ppm;*.pgm;*.pbm;*.wbmp;*.jp2;*.j2k;*.jpc;*.j2c;*.dcx;*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;"
    "*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.sr2;*.psd;*.iev;*.lyr;*.all;" LUMTREX_MODERN_EXTS
    "*.avi;*.mpeg;*.mpg;*.wmv";

const char* const kConvExts =
    "*.jpg;*.jpeg;*.gif;*.tif;*.pcx;*.png;*.bmp;*.tga;*.pxm;*.ppm;*.pgm;*.pbm;*.jp2;*.j2k;" LUMTREX_MODERN_EXTS
    "*.dcx";

const char* const kToolExts = "*.jpg;*.jpeg;*.bmp;*.tga;*.gif;*.png;*.tif;" LUMTREX_MODERN_EXTS "*.tiff";

const char* const kMovieExts =
    "*.avi;*.mpeg;*.mpg;*.vob;*.mp4;*.m4v;*.mov;*.mkv;*.webm;*.wmv;*.flv;*.3gp;*.ts";

QString file_ext(const QString& path)
{
    // Only the file name is searched, so a dot in a folder name is ignored; 'a.tar.gz' gives
    // '.gz'.
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    return name.mid(dot).toLower();
}

bool ext_in_list(const QString& ext, const QString& list)
{
    // An empty extension never matches, not even a bare '*' entry.
    if (ext.isEmpty())
        return false;
    const auto entries = QStringView(list).split(QLatin1Char(';'));
    for (QStringView e : entries) {
        e = e.trimmed();
        if (e.startsWith(QLatin1Char('*')) && e.mid(1) == ext)
            return true;
    }
    return false;
}

bool has_kind(const QString& path, const QString& list) { return ext_in_list(file_ext(path), list); }

QString ext_list_text(const QString& list)
{
    QStringList exts;
    for (QStringView e : QStringView(list).split(QLatin1Char(';'))) {
        e = e.trimmed();
        // Skips empty pieces and a lone '*'.
        if (e.startsWith(QLatin1Char('*')) && e.size() > 1)
            exts << e.mid(1).toString();
    }
    return exts.join(QStringLiteral(", "));
}

}  // namespace lumtrex
