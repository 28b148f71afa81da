#pragma once
#include "maintenance/CsvTransfer.h"
#include "store/Seams.h"
#include "ui/ConventionWindow.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace stockora {

class Database;
class EllipseButton;

// The window "Import Items" (or Customers, Vendors): the file's first rows with each column
// under the field it fills (or "skipped"), what a name already there does, and START, which
// imports the whole file in one transaction with a progress window that can cancel it.
class CsvImportWindow : public ConventionWindow
{
    Q_OBJECT
public:
    // The window deletes itself on close.
    CsvImportWindow(Database &db, const QString &file, CsvTransfer::Table table, const CsvTransfer::Preview &preview,
                    const Services &services, QWidget *parent = nullptr);

    void start();
    const CsvTransfer::Outcome &outcome() const { return m_outcome; }

    QTableWidget *rows;
    QLabel *fileLabel, *skippedLabel;
    QRadioButton *updateExisting, *skipExisting;
    EllipseButton *startButton;
    QPushButton *closeButton;

protected:
    void keyPressEvent(QKeyEvent *event) override;

signals:
    // Something was written: the lists and the shown item are read again.
    void imported();

private:
    Database &m_db;
    QString m_file;
    CsvTransfer::Table m_table;
    Services m_services;
    CsvTransfer::Outcome m_outcome;
    bool m_running = false;
};

} // namespace stockora
