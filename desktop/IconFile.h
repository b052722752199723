// The program's icon as files: the Windows icon file (.ico) that becomes the executable's icon
// resource, and the PNG pictures that desktops on other systems take from their icon theme.
#pragma once

#include "pictures/IconSizes.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace plimo {

// The files WriteIconFiles writes: a PNG for each size of kIconSizes, for the desktop's icon
// theme, named plimo-16.png and so on, and the icon file.
std::string IconPngFileName(int pixels);
inline constexpr std::string_view kIconFileName = "plimo.ico";

// The icon theme's picture of that size: the icon's 16-colour drawing it is scaled from
// (IconDrawing), each pixel made a square of whole pixels, transparent around the sheet.
QImage IconThemeImage(const IconSize& size);

// The program's icon drawings (IconDrawing) in the palette forms of the icon file, in this order:
// 32 by 32 in black and white (QImage::Format_Mono), then 32 by 32 and 16 by 16 in the standard
// 16-colour palette (QImage::Format_Indexed8), white around the sheet.
std::vector<QImage> ProgramIconImages();

// The images in the icon file form: one uncompressed bitmap an image, in the image's own colour
// depth (1, 4 or 8 bits a pixel, from the size of its colour table), every pixel opaque. Each image
// must be indexed, with at most 256 colours, and at most 256 pixels on a side; throws
// std::invalid_argument otherwise.
QByteArray IconFileBytes(const std::vector<QImage>& images);

// Writes the program's icon into the folder, creating it: IconThemeImage of each size as its PNG,
// and the three images of ProgramIconImages() as plimo.ico. Replaces what is there, since the
// files are build products. Returns false, having said why on report, when a file can't be written.
bool WriteIconFiles(const QString& folder, std::ostream& report);

}  // namespace plimo
