#pragma once
// Prints a rich-text document (a report written as HTML) page by page, as QTextDocument::print
// does (2 cm margins, the page number at the bottom right), except where a page ends: never
// inside a line of text, and never inside a table row that fits on a page. Qt's own pagination
// breaks a row whose cells wrap: the wrapped cell's first line stays at the foot of the page
// while the row's other cells go to the next one, printed over the page number.
#include <QList>

class QPagedPaintDevice;
class QTextDocument;

namespace stockora {

// Where the pages of a document laid out in one long column end: each end is the lowest y at
// most `pageHeight` below the page's start that cuts no line and no row. `keep` holds the
// spans (top, bottom) not to be cut; a span taller than a page is cut where it must.
QList<double> pageEnds(double height, double pageHeight, QList<std::pair<double, double>> keep);

// Lays the document out for the device's pages and prints it. The document is changed (its
// layout, its width); print a copy to keep the original.
void printDocument(QTextDocument &doc, QPagedPaintDevice &device);

} // namespace stockora
