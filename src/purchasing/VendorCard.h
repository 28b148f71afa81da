#pragma once
#include "ui/ConventionWindow.h"

#include <QMap>

class QLabel;
class QPushButton;

namespace stockora {

class Database;

// The read-only vendor card "VENDOR INFO" of the purchase-order tab's "Contact": the named
// vendor's address, contact and account data next to their captions. A vendor that cannot be
// found (or read) leaves the texts empty, without a message. A fixed dialog without title-bar
// buttons, centred; "CLOSE" or Esc closes it, and it deletes itself then.
class VendorCard : public ConventionWindow
{
    Q_OBJECT
public:
    VendorCard(Database &db, const QString &vendorName, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("VENDOR INFO"); }
    // The captions in the order the card shows them.
    static QStringList captions();
    // The text shown next to a caption (empty for an unknown caption).
    QString value(const QString &caption) const;
    QLabel *valueLabel(const QString &caption) const { return m_values.value(caption); }
    QPushButton *closeButton() const { return m_close; }

private:
    QMap<QString, QLabel *> m_values;
    QPushButton *m_close = nullptr;
};

} // namespace stockora
