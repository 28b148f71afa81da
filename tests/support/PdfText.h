#pragma once
// Reading printed PDF files back, as an operator copying text out of them would.
#include <QList>
#include <QString>
#include <QStringList>

namespace stockora::test {

// The path of a program on PATH, empty when it is not installed.
QString findTool(const char *name);

// The text of a PDF through pdftotext (-layout keeps the columns on their lines); empty when
// the tool is missing or fails.
QString pdfText(const QString &file, bool layout = true);

// The blank-separated words of pdfText(file).
QStringList pdfWordList(const QString &file);

// The words of a PDF with their page (from 1) and left edge in points.
struct PdfWord {
    int page;
    double x;
    QString text;
};
QList<PdfWord> pdfWordBoxes(const QString &file);

// The number of pages of a PDF, or -1.
int pdfPageCount(const QString &file);

} // namespace stockora::test
