#pragma once
#include <QString>
#include <QStringList>

namespace stockora {

class Database;

// What the new-item dialog hands over when "OK" is pressed.
struct NewItemInput {
    QString name;
    QString category;  // empty: none
    QString location;  // empty: none
    QString stockText; // empty counts as "0"
    QString priceText; // empty counts as "0"
    QString barcode;   // Sp3; empty: none
};

// Creating a catalogue item and the names the dialog offers.
class NewItem
{
public:
    explicit NewItem(Database &db);

    // The category names of the Category table, in table order. Rows with an empty name are
    // passed over (later rows still count). A table that cannot be read offers no names.
    QStringList categoryNames();
    // The location names of the Location table, the same way.
    QStringList locationNames();
    // Whether text is one of names (letter case ignored, as the database compares names);
    // an empty text counts as listed.
    static bool isListed(const QStringList &names, const QString &text);
    // Appends a Category / Location row with that name. Throws DbError.
    void addCategory(const QString &name);
    void addLocation(const QString &name);
    // Appends the item (stock and price read from their texts, 0 when empty) and its
    // best-price row in one transaction. An empty name adds nothing (false). Throws DbError,
    // DuplicateValue when the name is taken.
    bool create(const NewItemInput &input);

private:
    Database &m_db;
};

} // namespace stockora
