#pragma once
#include "store/Seams.h"
#include "store/Settings.h"
#include "purchasing/Vendors.h"

#include "ui/ConventionWindow.h"

#include <QPointer>

#include <array>
#include <optional>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace stockora {

class Database;
class RecordSet;

// The vendor window "      VENDOR": the sorted list of vendor names on the left, the twenty
// boxes of the shown vendor on the right (in field order, which is also the order Enter walks
// them), and the buttons that add, edit, save, delete, print and choose a vendor for the
// current item. A parentless top-level window of fixed size that deletes itself when it
// closes; the opener shows it modal by convention.
class VendorWindow : public ConventionWindow
{
    Q_OBJECT
public:
    // currentItem: the main window's item data source; without a current row (or null) there
    // is no item to choose a vendor for and "Select" is disabled.
    VendorWindow(Database &db, const Services &services, const AppConfig &config, const TaxConfig &taxes,
                 RecordSet *currentItem);

    static QString caption() { return QStringLiteral("      VENDOR"); }
    static QString updateFailedMessage()
    {
        return QStringLiteral("An Error Occurred. Leave this box empty and close the vendor form to open it again.");
    }
    static QString helpText();

    QListWidget *list() const { return m_list; }
    // The box of field position 0 (VendID) to 19 (WebID).
    QLineEdit *box(int position) const { return m_boxes.at(std::size_t(position)); }
    // The label naming that box; none for the name box (1).
    QLabel *label(int position) const { return m_labels.at(std::size_t(position)); }
    QFrame *taxFrame() const { return m_taxFrame; }
    QFrame *accountFrame() const { return m_accountFrame; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *updateButton() const { return m_update; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *selectButton() const { return m_select; }
    QPushButton *helpButton() const { return m_help; }
    bool isAdding() const { return m_adding; }
    // The cue that something may need saving (a red "Update").
    bool updateCueShown() const { return m_updateCue; }

    // The vendor as the boxes show it, unsaved edits included.
    VendorRow shownRow() const;

    // Button actions, as a click runs them.
    void addVendor();
    void editName();
    void updateVendor();
    void deleteVendor();
    void selectVendor();
    void printVendor();
    void showHelp();

signals:
    // "Select" made the shown vendor the current item's vendor: the item panel shows it again.
    void itemVendorChanged(const QString &vendor);
    // The window closed: the opener takes the focus back.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closedOnce() override;

private:
    void build();
    void buildList();
    void buildBoxes();
    void buildButtons();
    QGridLayout *layOutFields();
    void buildTaxFrame();
    void buildAccountFrame();
    void connectCommands();
    void fillList();
    void showVendor(const std::optional<VendorRow> &row);
    void listChose(QListWidgetItem *item);
    void boxEntered(int position);
    void setUpdateCue(bool on);
    void setNameLocked(bool locked);
    void setListShown(bool shown);
    void markListEntry(const QString &name);

    Services m_services;
    AppConfig m_config;
    TaxConfig m_taxes;
    QPointer<RecordSet> m_item;
    VendorList m_vendors;

    QListWidget *m_list = nullptr;
    std::array<QLineEdit *, VendorsField::WebID + 1> m_boxes{};
    std::array<QLabel *, VendorsField::WebID + 1> m_labels{};
    QFrame *m_taxFrame = nullptr;
    QFrame *m_accountFrame = nullptr;
    QPushButton *m_delete = nullptr, *m_add = nullptr, *m_edit = nullptr, *m_update = nullptr,
                *m_print = nullptr, *m_cancel = nullptr, *m_select = nullptr, *m_help = nullptr;

    bool m_adding = false;
    bool m_updateCue = false;
    std::optional<VendorRow> m_shown;   // the stored vendor the boxes were filled from
    QListWidgetItem *m_loadedByMove = nullptr;
};

} // namespace stockora
