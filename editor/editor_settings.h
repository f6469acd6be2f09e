// The editor's settings: one plain struct for its seven tabs, holding every
// value the render reads, with the form's defaults.
//
// Numbers that the user types are held as the typed texts, because the render
// gives an unreadable text its own fallback value (a font size of "abc" draws
// at 35). Each such number is described once by a NumberRule: its settings-file
// key, the range a settings file may give it, the form's text and the render's
// fallback. The struct's defaults, the render and the settings file all read
// that one rule.
#pragma once

#include "imaging/pixels/bitmap.h"

#include <QString>

namespace lumtrex {

// The pages of the editor, in the order they are shown.
enum class EditorTab { DateStamp = 0, TextWatermark, PictureWatermark, Colour, Drawing, Crop, Border };

struct NumberRule {
    const char* key;         // key in the settings file
    double min;              // range a settings file may give the number
    double max;
    const char* form_text;   // the text the form starts with
    double fallback;         // what the render uses when the text is no number
    bool integer;            // read as a whole number (else as a real number)
};

// The number a typed text stands for: its value when it reads as a number of
// the rule's kind, else the rule's fallback. Not limited to the range; each
// step of the render applies its own limits.
int read_int(const QString& text, const NumberRule& rule);
double read_real(const QString& text, const NumberRule& rule);
// True when the text reads as a number of the rule's kind.
bool readable(const QString& text, const NumberRule& rule);

// --- Date stamp ("拍照日期") ---
inline constexpr NumberRule kDateFontSize{"font_size", 1, 10000, "35", 35, true};
inline constexpr NumberRule kDateShadow{"shadow_offset", 0, 10000, "2", 2, true};
inline constexpr NumberRule kDateWeight{"weight", 1, 100, "50", 50, true};

// --- Text watermark ("水印文字") ---
inline constexpr NumberRule kTextWidth{"char_width", 1, 10000, "35", 35, true};
inline constexpr NumberRule kTextHeight{"char_height", 1, 10000, "70", 35, true};
inline constexpr NumberRule kLineStep{"line_step", 1, 100000, "70", 35, true};
inline constexpr NumberRule kTextAngle{"rotation", -1000, 10000, "0", 0, true};
inline constexpr NumberRule kTextShadow{"shadow_distance", 0, 10000, "2", 2, true};
inline constexpr NumberRule kGlowLevel{"glow_level", 0, 100, "2", 2, true};
inline constexpr NumberRule kGlowSpread{"glow_spread", 0, 100, "0", 0, true};
inline constexpr NumberRule kTextOpacity{"opacity", 1, 100, "100", 100, true};

// --- Picture watermark ("水印图片") ---
inline constexpr NumberRule kLogoOpacity{"opacity", 1, 100, "100", 100, true};
inline constexpr NumberRule kLogoScaleX{"scale_width", 0, 5, "1", 0, false};
inline constexpr NumberRule kLogoScaleY{"scale_height", 0, 5, "1", 0, false};

// --- Colour adjustment ("图片颜色调整") ---
inline constexpr NumberRule kBrightness{"brightness", -100, 100, "0", 0, true};
inline constexpr NumberRule kContrast{"contrast", -100, 100, "0", 0, true};
inline constexpr NumberRule kSaturation{"saturation", -255, 255, "0", 0, true};
inline constexpr NumberRule kBalanceRed{"balance_red", -100, 100, "0", 0, true};
inline constexpr NumberRule kBalanceGreen{"balance_green", -100, 100, "0", 0, true};
inline constexpr NumberRule kBalanceBlue{"balance_blue", -100, 100, "0", 0, true};
inline constexpr NumberRule kSoftFocus{"soft_focus_strength", 1, 20, "8", 8, true};
inline constexpr NumberRule kBlurPasses{"blur_passes", 1, 20, "5", 1, true};

// --- Crop ("图片裁剪"), pixel mode ---
inline constexpr NumberRule kCropPxLeft{"pixel_left", 0, 1000000, "0", 0, true};
inline constexpr NumberRule kCropPxTop{"pixel_top", 0, 1000000, "0", 0, true};
inline constexpr NumberRule kCropPxRight{"pixel_right", 0, 1000000, "0", 0, true};
inline constexpr NumberRule kCropPxBottom{"pixel_bottom", 0, 1000000, "0", 0, true};

// --- Border ("边框") ---
inline constexpr NumberRule kBorderThickness{"thickness", 0, 5000, "8", 8, true};
inline constexpr NumberRule kBorderMargin{"margin", -5000, 5000, "0", 0, true};
inline constexpr NumberRule kFrameLeft{"frame_offset_left", -100000, 100000, "0", 0, true};
inline constexpr NumberRule kFrameTop{"frame_offset_top", -100000, 100000, "0", 0, true};
inline constexpr NumberRule kFrameOpacity{"frame_opacity", 0, 100, "100", 100, true};

// The face every font setting starts with; a face the system does not have is
// replaced by the default face when drawing (see text_font.h).
inline constexpr const char* kDefaultFaceName = "宋体";

struct DateStampSettings {
    bool enabled = false;                // "设置生效"
    bool follow_photo_time = true;       // "拍照时间" (else "统一时间")
    bool with_date = true;               // "日期："
    bool with_time = true;               // "时间"
    QString date_format = QStringLiteral("yyyy-mm-dd");
    QString text;                        // the stamp text, one stamp line per line
    QString font_face = QString::fromUtf8(kDefaultFaceName);
    QString font_size = QString::fromLatin1(kDateFontSize.form_text);  // points
    bool bold = false, italic = false, underline = false;
    Rgb text_colour{255, 255, 0};
    Rgb back_colour{255, 255, 255};
    bool transparent_back = true;        // "背景透明"
    bool shadow = true;                  // "阴影"
    QString shadow_offset = QString::fromLatin1(kDateShadow.form_text);  // date_shadow
    bool semi_transparent = false;       // "文字透明"
    QString weight = QString::fromLatin1(kDateWeight.form_text);        // percent
    double x = 0.19, y = 0.39;           // date_x, date_y: fractions of the picture size
};

struct TextWatermarkSettings {
    bool enabled = false;
    QString text = QStringLiteral("请在此输入文字");
    QString font_face = QString::fromUtf8(kDefaultFaceName);
    QString char_width = QString::fromLatin1(kTextWidth.form_text);    // font_size1
    QString char_height = QString::fromLatin1(kTextHeight.form_text);  // font_size2
    QString line_step = QString::fromLatin1(kLineStep.form_text);
    QString rotation = QString::fromLatin1(kTextAngle.form_text);      // degrees, counter-clockwise
    bool bold = false, italic = false, underline = false;
    bool vertical = false;               // "文字竖排"
    Rgb text_colour{255, 0, 0};
    Rgb back_colour{255, 255, 255};
    bool transparent_back = true;
    bool shadow = true;
    Rgb shadow_colour{0, 0, 0};
    QString shadow_distance = QString::fromLatin1(kTextShadow.form_text);  // text_shadow
    bool glow = false;
    Rgb glow_colour{255, 255, 0};
    QString glow_level = QString::fromLatin1(kGlowLevel.form_text);
    QString glow_spread = QString::fromLatin1(kGlowSpread.form_text);
    bool draw_letters = true;            // the box beside the shadow colour
    QString opacity = QString::fromLatin1(kTextOpacity.form_text);
    double x = 0.1, y = 0.3;             // text_x, text_y
};

enum class BlendMode { Normal, Mask, TopLeftTransparent, Add, Subtract, Cover };

struct PictureWatermarkSettings {
    bool enabled = false;
    BlendMode mode = BlendMode::Mask;    // "遮罩叠加"
    QString opacity = QString::fromLatin1(kLogoOpacity.form_text);
    QString scale_x = QString::fromLatin1(kLogoScaleX.form_text);
    QString scale_y = QString::fromLatin1(kLogoScaleY.form_text);
    double x = 0.1, y = 0.1;             // logo_x, logo_y
    // Files the watermark and its mask come from; empty: the built-in samples
    // (or, for the mask, the watermark's own alpha channel when it has one).
    QString logo_file;
    QString mask_file;
};

struct ColourSettings {
    bool brightness_on = false;
    QString brightness = QString::fromLatin1(kBrightness.form_text);
    bool contrast_on = false;
    QString contrast = QString::fromLatin1(kContrast.form_text);
    bool saturation_on = false;
    QString saturation = QString::fromLatin1(kSaturation.form_text);
    bool balance_on = false;
    QString balance_red = QString::fromLatin1(kBalanceRed.form_text);
    QString balance_green = QString::fromLatin1(kBalanceGreen.form_text);
    QString balance_blue = QString::fromLatin1(kBalanceBlue.form_text);
    bool gamma = false;
    bool negative = false;
    bool grey = false;
    bool sharpen = false;
    bool soft_focus_on = false;
    QString soft_focus = QString::fromLatin1(kSoftFocus.form_text);
    bool blur_on = false;
    QString blur = QString::fromLatin1(kBlurPasses.form_text);
};

struct DrawingSettings {
    bool enabled = false;                // replay the shape list
};

enum class CropMode { Percent, Pixels };

struct CropSettings {
    bool enabled = false;
    CropMode mode = CropMode::Percent;
    double left = 20, top = 20, right = 80, bottom = 80;  // crop_pct, percent
    QString px_left = QString::fromLatin1(kCropPxLeft.form_text);      // crop_px
    QString px_top = QString::fromLatin1(kCropPxTop.form_text);
    QString px_right = QString::fromLatin1(kCropPxRight.form_text);
    QString px_bottom = QString::fromLatin1(kCropPxBottom.form_text);
    bool keep_ratio = false;             // "约束比例"
};

struct BorderSettings {
    bool line_on = false;                // "线条边框生效"
    QString thickness = QString::fromLatin1(kBorderThickness.form_text);
    QString margin = QString::fromLatin1(kBorderMargin.form_text);
    Rgb colour1{255, 128, 64};
    Rgb colour2{255, 255, 0};
    Rgb colour3{128, 0, 64};
    Rgb line_background{0, 0, 0};
    bool frame_on = false;               // "图案边框生效"
    QString frame_name;                  // a ".zeb" file of the program's folder, without extension
    QString frame_left = QString::fromLatin1(kFrameLeft.form_text);
    QString frame_top = QString::fromLatin1(kFrameTop.form_text);
    Rgb frame_background{0, 0, 0};
    QString frame_opacity = QString::fromLatin1(kFrameOpacity.form_text);
};

struct EditorSettings {
    DateStampSettings date;
    TextWatermarkSettings text;
    PictureWatermarkSettings logo;
    ColourSettings colour;
    DrawingSettings drawing;
    CropSettings crop;
    BorderSettings border;

    // True when at least one of the seventeen boxes that switch an effect on is checked.
    bool any_effect_enabled() const;
};

// The lines of a multi-line text as a memo holds them: split at line breaks
// ("\r\n", "\n" or "\r"); a break at the very end does not start another line.
QStringList memo_lines(const QString& text);

}  // namespace lumtrex
