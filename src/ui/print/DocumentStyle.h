#pragma once
// What the printed documents of every subsystem share: the font and its two sizes, the strong
// colours, the rounding of the boxes, and the business's logo.
#include <QColor>
#include <QImage>
#include <QString>

namespace stockora::document {

inline const QString kFont = QStringLiteral("MS Sans Serif");
constexpr double kSmall = 8.25; // points
constexpr double kText = 9.75;
inline const QColor kBlue(0, 0, 255);
inline const QColor kRed(255, 0, 0);
// The corners of the framed boxes, in twips.
constexpr int kCornerRadius = 150;

// The logo printed on the documents: "Logo.JPG" in the program's folder. A missing or
// unreadable file gives a null image, and the logo box stays empty.
QImage logo();

} // namespace stockora::document
