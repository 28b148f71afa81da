#pragma once
// "Stock at a Date": choose the day (and a category, or all), then the HTML report opens in
// the browser or goes to the printer. Says how far back the stock history reaches, since a
// level before the first move is simply the level the history started from.
#include "store/Seams.h"
#include "store/Settings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace stockora {

class Database;
class DateBox;

class StockAtDateWindow : public QDialog
{
    Q_OBJECT
public:
    StockAtDateWindow(Database &db, const Services &services, const AppConfig &company, QWidget *parent = nullptr);

    static QString allCategoriesText() { return QStringLiteral("All categories"); }

    DateBox *dayEdit; // any day may be typed; one after today is refused by report()
    QComboBox *categoryList;
    QLabel *historyNote;
    QPushButton *htmlButton;
    QPushButton *printButton;
    QPushButton *closeButton;

    // Writes the report of the chosen day and category, then opens or prints it. A text that is
    // no day, or a day after today, is said instead and the focus goes back to the day.
    void report(bool print);

private:
    void refuseDay(const QString &problem);

    Database &m_db;
    Services m_services;
    AppConfig m_company;
};

} // namespace stockora
