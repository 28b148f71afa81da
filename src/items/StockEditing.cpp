// The edits of the stock tab's item panel: in-place boxes, the calculator, the low level, the
// category and location windows, location copies, pictures and deleting the current item.
#include "items/StockController.h"
#include "items/StockHistoryWindow.h"
#include "store/Session.h"

#include "ui/FieldBinder.h"
#include "ui/ModalByConvention.h"
#include "store/Fields.h"
#include "store/RecordSet.h"
#include "ui/Twips.h"
#include "store/Values.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/EllipseButton.h"
#include "items/Calculator.h"
#include "items/ItemEditor.h"
#include "items/ItemLookup.h"
#include "items/ItemPictures.h"
#include "items/LocationCopies.h"
#include "items/NameList.h"
#include "items/NameListWindow.h"
#include "items/NewItemDialog.h"
#include "items/ResultList.h"
#include "items/StockTab.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace stockora {

// Connects the panel's clickable labels, buttons, in-place boxes, the main window's keys and the
// "Delete Current Item" menu action to the editing methods of this controller. Each call makes
// every connection anew, so a second call would run each handler twice.
void StockController::wireEditing()
{
    StockTab *t = m_tab;
    // Each label click opens its own in-place box through startEdit, which first fills the box
    // from the stored row, not from the label's text.
    connect(t->itemName, &ClickLabel::clicked, this, [this] { startEdit(m_tab->renameBox); });
    connect(t->description, &ClickLabel::clicked, this, [this] { startEdit(m_tab->descriptionBox); });
    connect(t->vendorCatalog, &ClickLabel::clicked, this, [this] { startEdit(m_tab->vendorCatalogBox); });
    connect(t->vendorPrice, &ClickLabel::clicked, this, [this] { startEdit(m_tab->vendorPriceBox); });
    connect(t->catalog, &ClickLabel::clicked, this, [this] { startEdit(m_tab->catalogBox); });
    connect(t->category, &ClickLabel::clicked, this, [this] { startEdit(m_tab->categoryEdit); });
    connect(t->location, &ClickLabel::clicked, this, [this] { startEdit(m_tab->locationEdit); });
    // Leaving a box and Esc both arrive here. finishEdit returns early for a box that is already
    // hidden, so the leave that follows an Enter does not write a second time.
    connect(t, &StockTab::editorLeft, this, [this](QWidget *box, bool cancelled) { finishEdit(box, cancelled); });
    // The item number box is not in this loop: its Enter only moves the focus on, and the write
    // happens on the leave that this causes.
    for (QLineEdit *box : {t->renameBox, t->descriptionBox, t->vendorCatalogBox, t->vendorPriceBox})
        connect(box, &QLineEdit::returnPressed, this, [this, box] {
            finishEdit(box, false, true);
            // The hand goes back to the name box, not to whichever panel box follows.
            m_tab->entry->setFocus(Qt::OtherFocusReason);
        });
    // Enter in the item number box moves on to the name box, which is leaving it.
    connect(t->catalogBox, &QLineEdit::returnPressed, this, [this] { m_tab->entry->setFocus(Qt::OtherFocusReason); });
    // A choice in the category or location list is written at once. Leaving the list without
    // choosing writes nothing, because finishEdit returns for both lists.
    for (QComboBox *list : {t->categoryEdit, t->locationEdit}) {
        connect(list, &QComboBox::activated, this, [this, list](int index) {
            const QString value = list->itemText(index);
            // Typed values in the bound boxes land first, since the reshow below reloads the row
            // and would replace them.
            m_binder->save();
            const bool written = list == m_tab->categoryEdit ? m_editor->setCategory(value) : m_editor->setLocation(value);
            list->hide();
            if (!written)
                reportFailedWrite();
            // The panel is reshown whether or not the write landed, so after a failure it shows
            // the stored value again.
            reshowCurrent();
        });
    }
    connect(t->stockButton, &EllipseButton::clicked, this, [this] { openCalculator(true); });
    connect(t->historyButton, &QPushButton::clicked, this, &StockController::openStockHistory);
    // The F7 key of the main window reaches the same method as the History button.
    connect(&m_main, &MainWindow::stockHistoryKey, this, m_main.guarded([this] { openStockHistory(); }));
    connect(t->priceButton, &EllipseButton::clicked, this, [this] { openCalculator(false); });
    connect(t->lowSet, &EllipseButton::clicked, this, &StockController::startLowLevelEdit);
    // Only key presses in the low-level box are handled here; keys in every other box are left to
    // their own handling.
    connect(t, &StockTab::keyPressed, this, [this](QWidget *box, int key, const QString &text) {
        if (box != m_tab->lowQty)
            return;
        // Enter leaves the low-level box by moving the focus. The leave then hides the box and
        // shows the "Set" button again through finishEdit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_tab->entry->setFocus(Qt::OtherFocusReason);
            return;
        }
        // A typed character that is not a digit first empties the box, and so do Backspace and
        // Delete; moving keys (Tab, arrows, Shift) leave it alone.
        const bool typedNonDigit = !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit();
        if (typedNonDigit || key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            m_tab->lowQty->clear();
            // An emptying done from code does not count as an edit by the operator, so the box is
            // marked as changed again.
            m_tab->lowQty->setModified(true);
        }
    });
    connect(t->categoryCaption, &ClickLabel::clicked, this, [this] { openNameList(true); });
    connect(t->locationCaption, &ClickLabel::clicked, this, [this] { openNameList(false); });
    connect(t->locationCopy, &EllipseButton::clicked, this, &StockController::addLocationCopy);
    connect(t->choosePicture, &QPushButton::clicked, this, &StockController::choosePicture);
    connect(t->removePicture, &QPushButton::clicked, this, &StockController::removePicture);
    connect(t->pictureArea, &ClickLabel::clicked, this, &StockController::viewPicture);
    connect(m_main.menuAction(QStringLiteral("Delete Current Item")), &QAction::triggered, this,
            &StockController::deleteCurrentItem);
    connect(&m_main, &MainWindow::stockCalculatorKey, this, m_main.guarded([this] { openCalculator(true); }));
    connect(&m_main, &MainWindow::priceCalculatorKey, this, m_main.guarded([this] { openCalculator(false); }));
    connect(&m_main, &MainWindow::newItemKey, this, m_main.guarded([this] { startNewItem(); }));
    connect(t->message, &ClickLabel::clicked, this, &StockController::startNewItem);
    // The note is written when it is left with a text; an emptied note waits for the next move.
    connect(t, &StockTab::editorLeft, this, [this](QWidget *box, bool) {
        // Nothing is written unless the note was changed since it was last written and still has
        // text. An emptied note keeps its stored text for now.
        if (box != m_tab->note || !m_tab->note->document()->isModified() || m_tab->note->toPlainText().isEmpty())
            return;
        // Clearing the modified flag after a write keeps the next leave from writing the same text
        // again.
        if (m_editor->setNote(m_tab->note->toPlainText())) {
            m_tab->note->document()->setModified(false);
        } else if (!m_editor->lastError().isEmpty()) {
            reportFailedWrite();
            reshowCurrent();
        } else {
            report(QStringLiteral("No current record"));
        }
    });
}

void StockController::reportFailedWrite()
{
    // A failure that left no error text shows nothing at all.
    if (!m_editor->lastError().isEmpty())
        reportNotSaved(m_editor->lastError());
}

void StockController::reportNotSaved(const QString &why)
{
    // A change that did not land is never dropped in silence: the operator reads why, and the
    // panel shows the stored values again.
    m_services.prompter->message(QStringLiteral("The change was not saved.\n") + why, Prompter::Buttons::Ok,
                                 Prompter::Icon::Warning);
}

void StockController::reshowCurrent()
{
    // The row was written: the panel shows it as stored now.
    m_editor->reloadCurrent();
    m_binder->show();
    // The low-level frame shows while the low level is above the stock, both read as numbers from
    // the texts of their boxes. With 10 against 4 it shows; with 4 against 4 it stays hidden.
    m_tab->lowFrame->setVisible(leadingNumber(m_tab->lowQty->text()) > leadingNumber(m_tab->inStock->text()));
}

bool StockController::refreshFromOthers()
{
    // With no current item there is nothing to bring up to date, which counts as done.
    if (!m_session.hasCurrentItem())
        return true;
    // False asks the caller to try again later: the tab is not on screen, or the row is being
    // written.
    if (!m_tab->isVisible() || m_session.item().isEditing())
        return false;
    // The picture name from before the reload tells whether the picture file must be loaded again.
    const QString picture = m_tab->picture->text();
    m_editor->reloadCurrent();
    // If the binder cannot refresh, the panel is left as it is and the call still counts as done.
    if (!m_binder->refresh())
        return true; // gone or unreadable: the next lookup says so
    m_tab->lowFrame->setVisible(leadingNumber(m_tab->lowQty->text()) > leadingNumber(m_tab->inStock->text()));
    // The picture is reloaded only when its stored name changed, and then without the
    // missing-picture warning.
    if (m_tab->picture->text() != picture)
        showPicture(false);
    return true;
}

void StockController::startEdit(QWidget *box)
{
    if (!m_session.hasCurrentItem())
        return;
    // What was typed into the bound boxes lands before the panel is shown again.
    if (!m_binder->save())
        return;
    StockTab *t = m_tab;
    RecordSet &item = m_session.item();
    if (box == t->renameBox) {
        t->renameBox->setText(item.text(QStringLiteral("PartName")));
    } else if (box == t->vendorCatalogBox) {
        t->vendorCatalogBox->setText(item.text(QStringLiteral("CatalogNo")));
    } else if (box == t->vendorPriceBox) {
        // The vendor price is shown as a plain number: 12.5 becomes "12.5", and an empty value
        // becomes "0".
        t->vendorPriceBox->setText(QString::number(item.value(QStringLiteral("VendorPrice")).toDouble()));
    } else if (box == t->catalogBox) {
        t->catalogBox->setText(item.text(QStringLiteral("Catalog")));
    } else if (box == t->descriptionBox) {
        t->descriptionBox->setText(item.text(QStringLiteral("Description")));
    } else if (box == t->categoryEdit || box == t->locationEdit) {
        auto *list = static_cast<QComboBox *>(box);
        // A stored name that is not in the list gives index -1, so the list opens with no entry
        // chosen.
        list->setCurrentIndex(list->findText(item.text(box == t->categoryEdit ? QStringLiteral("Category") : QStringLiteral("Location"))));
    }
    box->show();
    box->setFocus(Qt::MouseFocusReason);
    // A text box opens with all its text selected, so typing replaces it. A list opens with its
    // choices dropped down.
    if (auto *e = qobject_cast<QLineEdit *>(box))
        e->selectAll();
    else if (auto *list = qobject_cast<QComboBox *>(box))
        list->showPopup();
}

void StockController::finishEdit(QWidget *box, bool cancelled, bool byEnter)
{
    StockTab *t = m_tab;
    // The note is never handled here; its own editorLeft handler writes it.
    if (!box->isVisible() || box == t->note)
        return;
    box->hide();
    // Leaving the low-level box only swaps it back for the "Set" button; this method writes
    // nothing for it.
    if (box == t->lowQty) {
        t->lowSet->show();
        return;
    }
    if (box == t->categoryEdit || box == t->locationEdit)
        return; // Esc or leaving a list changes nothing
    auto *edit = qobject_cast<QLineEdit *>(box);
    if (!edit)
        return;
    const QString text = edit->text();
    // The cancelled flag has no effect: after Esc the text is written just as on leaving the box.
    Q_UNUSED(cancelled); // Esc hides a box like leaving it does
    // The description is written by Enter only; leaving its box just hides it.
    if (box == t->descriptionBox) {
        // The description is written only on Enter with text; an empty box or a plain leave keeps
        // the stored description.
        if (byEnter && !text.isEmpty()) {
            if (!m_editor->setDescription(text))
                reportFailedWrite();
            reshowCurrent();
        }
        return;
    }
    bool written = true;
    // Only the item number may be emptied: it is written before the empty check. Every other box
    // keeps its stored value when left empty.
    if (box == t->catalogBox) {
        written = m_editor->setCatalog(text);
    } else if (text.isEmpty()) {
        return;
    } else if (box == t->renameBox) {
        const auto result = m_editor->rename(text);
        // A name that another item already has is refused. The main window restarts, and the
        // reshow below is skipped.
        if (result == ItemEditor::RenameResult::Duplicate) {
            m_services.prompter->message(QStringLiteral("This part already exist in the database!"),
                                         Prompter::Buttons::Ok, Prompter::Icon::Warning);
            m_main.restart();
            return;
        }
        // After a rename the name box shows the new name as stored, so the next lookup finds it.
        if (result == ItemEditor::RenameResult::Renamed)
            t->entry->setText(m_session.item().text(QStringLiteral("PartName")));
        else
            written = false;
    } else if (box == t->vendorCatalogBox) {
        written = m_editor->setVendorCatalogNo(text);
    } else if (box == t->vendorPriceBox) {
        // An unreadable price is refused before anything is written. The box is already hidden,
        // and the panel is not reshown.
        if (!ItemEditor::readVendorPrice(text)) {
            m_services.prompter->message(ItemEditor::vendorPriceMessage(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
            return;
        }
        written = m_editor->setVendorPrice(text);
    }
    if (!written)
        reportFailedWrite();
    reshowCurrent();
}

void StockController::openCalculator(bool stockMode)
{
    // Without an item the calculator does not open; the name box gets the keys with its text
    // selected, ready for a new name.
    if (!m_session.hasCurrentItem()) {
        m_tab->entry->selectAll();
        m_tab->entry->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Typed panel values land before the calculator's result is written, which would otherwise
    // overwrite them on the reshow.
    m_binder->save();
    auto *calc = new CalcWindow;
    // The calculator deletes itself when closed, and each open makes a new one.
    calc->setAttribute(Qt::WA_DeleteOnClose);
    // However the entry ends, the keys go back to the name box: the closed calculator hands
    // the activation to whatever window the window manager picks (none without one), so the
    // main window takes it back itself.
    const auto backToNameBox = [this] {
        m_main.activateWindow();
        m_tab->entry->setFocus(Qt::OtherFocusReason);
    };
    // Each outcome of the calculator ends with the keys back in the name box; only a stock change
    // or a price reshows the panel.
    connect(calc, &CalcWindow::stockChange, this, [this, backToNameBox](double amount) {
        if (!m_editor->changeStock(amount))
            reportFailedWrite();
        reshowCurrent();
        backToNameBox();
    });
    connect(calc, &CalcWindow::priceEntered, this, [this, backToNameBox](double price) {
        if (!m_editor->setUnitPrice(price))
            reportFailedWrite();
        reshowCurrent();
        backToNameBox();
    });
    connect(calc, &CalcWindow::refused, this, [this, backToNameBox](const QString &message) {
        m_services.prompter->message(message, Prompter::Buttons::Ok, Prompter::Icon::Warning);
        backToNameBox();
    });
    connect(calc, &CalcWindow::cancelled, this, backToNameBox);
    // The stock calculator starts from the stored stock, for example 7 for 7 items in stock; the
    // price calculator always starts from 0.
    const double base = stockMode ? m_session.item().value(QStringLiteral("InStock")).toDouble() : 0.0;
    calc->openOver(&m_main, stockMode ? CalculatorState::Mode::Stock : CalculatorState::Mode::Price, base);
}

void StockController::openStockHistory()
{
    // Without an item, the hand goes to the name box to choose one, as the calculators do.
    if (!m_session.hasCurrentItem()) {
        m_tab->entry->selectAll();
        m_tab->entry->setFocus(Qt::OtherFocusReason);
        return;
    }
    RecordSet &item = m_session.item();
    // The history window is a child of the main window, so it is deleted with the main window.
    auto *window = new StockHistoryWindow(m_session.database(), item.value(QStringLiteral("PartID")).toLongLong(),
                                          item.text(QStringLiteral("PartName")), m_services.files, m_services.prompter, &m_main);
    // The Window flag makes the child a separate top-level window instead of a widget drawn inside
    // the main window.
    window->setWindowFlag(Qt::Window);
    // A document asked for in the history is passed on as the main window's own documentRequested
    // signal.
    connect(window, &StockHistoryWindow::documentRequested, &m_main, &MainWindow::documentRequested);
    window->show();
    window->activateWindow();
}

void StockController::startLowLevelEdit()
{
    if (!m_session.hasCurrentItem())
        return;
    // "Set" turns into the low-level box, which opens with its text selected; finishEdit swaps the
    // two back.
    m_tab->lowSet->hide();
    m_tab->lowQty->show();
    m_tab->lowQty->setFocus(Qt::OtherFocusReason);
    m_tab->lowQty->selectAll();
}

void StockController::deleteCurrentItem()
{
    RecordSet &item = m_session.item();
    // Deleting needs both a current item and a row under it, and a row with an empty name is not
    // deleted either.
    if (!m_session.hasCurrentItem() || !item.hasCurrentRow())
        return;
    const QString name = item.text(QStringLiteral("PartName"));
    if (name.isEmpty())
        return;
    Prompter &ask = *m_services.prompter;
    // The option is refused only when the init setting is filled in and the session may not delete
    // items. With the setting empty, everyone may delete.
    if (!m_session.init().text(InitField::DeletingItemsOff).isEmpty() && !m_session.mayDeleteItems()) {
        ask.message(QStringLiteral("Your administrator disabled this option."), Prompter::Buttons::Ok,
                    Prompter::Icon::Information);
        return;
    }
    // Both questions default to Yes. Answering No to the first leaves the item untouched.
    if (ask.message(QStringLiteral("Do you want to delete ") + name, Prompter::Buttons::YesNo,
                    Prompter::Icon::Question, {}, Prompter::Answer::Yes)
        != Prompter::Answer::Yes)
        return;
    const bool keepPrices = ask.message(QStringLiteral("Do you want to keep vendor's prices for this item?"),
                                        Prompter::Buttons::YesNo, Prompter::Icon::Question, {}, Prompter::Answer::Yes)
        == Prompter::Answer::Yes;
    // If the delete fails, the error is reported and the record set is left as it is.
    if (!m_editor->deleteCurrent(keepPrices)) {
        reportFailedWrite();
        return;
    }
    try {
        // If rereading the record set fails, the lookup is cleared instead, so nothing stays
        // shown.
        item.refresh(); // its source still selects the deleted item: nothing is current now
    } catch (const DbError &) {
        m_lookup->clear();
    }
}

void StockController::openNameList(bool categories)
{
    // Any open category or location list is hidden, so no list stays open over the panel while the
    // window is shown.
    m_tab->categoryEdit->hide();
    m_tab->locationEdit->hide();
    auto *window = new NameListWindow(categories ? NameListKind::categories() : NameListKind::locations(),
                                      m_session.database(), *m_services.prompter);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A name added in the window is merged into this tab's edit list and filter at once, without a
    // restart.
    connect(window, &NameListWindow::added, this, [this, categories](const QString &name) { addToLists(categories, name); });
    // Deleting a name reloads every list through a restart of the main window.
    connect(window, &NameListWindow::removed, this, [this] { m_main.restart(); }, Qt::QueuedConnection);
    window->placeBeside(&m_main);
    // The main window lost its focus box while it was disabled, and nothing says a window
    // manager activates it again: it takes the keys back into the name box itself.
    connect(window, &QObject::destroyed, this, [this] {
        if (!QApplication::activeWindow())
            m_main.activateWindow();
        m_tab->entry->setFocus(Qt::OtherFocusReason);
    });
    showModalByConvention(window, &m_main);
}

void StockController::addToLists(bool category, const QString &name)
{
    QComboBox *edit = category ? m_tab->categoryEdit : m_tab->locationEdit;
    QComboBox *filter = category ? m_tab->categoryFilter : m_tab->locationFilter;
    QStringList editNames;
    // The edit list is rebuilt from its own entries plus the new name, sorted without regard to
    // case. For example, "bolts" and "Nuts" plus "anchors" become "anchors", "bolts", "Nuts".
    for (int i = 0; i < edit->count(); ++i)
        editNames << edit->itemText(i);
    editNames << name;
    editNames.sort(Qt::CaseInsensitive);
    edit->clear();
    edit->addItems(editNames);
    // The filter keeps its first entry, its empty choice, and then lists the same names as the
    // edit list.
    const QString caption = filter->itemText(0);
    filter->clear();
    filter->addItem(caption);
    filter->addItems(editNames);
}

void StockController::addLocationCopy()
{
    // A copy needs a current item; its name is the base even after a lookup by ID.
    RecordSet &item = m_session.item();
    if (!m_session.hasCurrentItem() || !item.hasCurrentRow())
        return;
    const QString base = item.text(QStringLiteral("PartName"));
    LocationCopyResult result;
    try {
        // The copy is made from the base item's name, category and unit price. A database error is
        // reported as a change that was not saved.
        result = stockora::addLocationCopy(m_session.database(), base, item.text(QStringLiteral("Category")),
                                           item.text(QStringLiteral("UnitPrice")));
    } catch (const DbError &e) {
        reportNotSaved(e.text());
        return;
    }
    // A limit on location copies is reported, and the current item stays as it is.
    if (result.limitReached) {
        m_services.prompter->message(kLocationLimitMessage, Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    // An empty name means no copy was made, and nothing more happens.
    if (result.name.isEmpty())
        return;
    // The best-price set selects its record source again before the copy is shown.
    m_session.bestPrices().setRecordSource(QStringLiteral("bestprice"));
    m_tab->entry->setText(result.name);
    // The new copy becomes the current item, shown without the missing-picture warning, before the
    // operator is told to choose its location.
    showByName(result.name, false);
    m_services.prompter->message(kSelectLocationMessage, Prompter::Buttons::Ok, Prompter::Icon::Information);
}

void StockController::choosePicture()
{
    if (!m_session.hasCurrentItem())
        return;
    // The panel and picture are renewed only when a picture was actually chosen; this time a
    // missing file is warned about.
    if (stockora::choosePicture(m_session.item(), m_session.dbPath(), *m_services.files, *m_services.prompter)) {
        reshowCurrent();
        clearPictures();
        showPicture(true);
    }
}

void StockController::removePicture()
{
    if (!m_session.hasCurrentItem())
        return;
    // The panel is reshown and the pictures cleared whatever the removal did, so the panel matches
    // the stored row.
    stockora::removePicture(m_session.item(), m_session.dbPath(), *m_services.prompter);
    reshowCurrent();
    clearPictures();
}

void StockController::viewPicture()
{
    if (!m_session.hasCurrentItem())
        return;
    // With no stored picture, a click on the picture area offers to choose one instead of opening
    // an empty view.
    if (m_tab->picture->text().isEmpty()) {
        choosePicture();
        return;
    }
    auto *view = new PhotoView(m_services.printer);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->loadStored(m_session.dbPath(), m_tab->picture->text());
    view->show();
}

void StockController::startNewItem()
{
    StockTab *t = m_tab;
    // Only while the message label shows the offer, and only from the stock tab.
    if (!offersNewItem() || m_main.tabs()->currentIndex() != MainWindow::StockTab)
        return;
    auto *dialog = new NewItemDialog(m_session.database(), *m_services.prompter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setName(t->entry->text());
    // A scanned barcode goes into the dialog only in scan mode and only when the barcode box has
    // text.
    const bool scanning = scanMode() && !t->barcode->text().isEmpty();
    if (scanning)
        dialog->setScanBarcode(t->barcode->text());
    // The created name is shared between the two handlers: it is set when the item is created and
    // read when the dialog finishes. It stays empty if no item was made.
    auto created = std::make_shared<QString>();
    connect(dialog, &NewItemDialog::created, this, [created](const QString &name) { *created = name; });
    connect(dialog, &NewItemDialog::restartNeeded, this, [this] { m_main.restart(); }, Qt::QueuedConnection);
    // Whatever the dialog's result, the tab starts over with an empty name box, no offer and no
    // results before the new item, if any, is shown.
    connect(dialog, &QDialog::finished, this, [this, dialog, created] {
        StockTab *tab = m_tab;
        tab->entry->clear();
        clearOffer();
        tab->resultModel->clear();
        // A database error while reloading the lists is reported, and the rest of the steps still
        // run.
        try {
            if (dialog->listsChanged())
                fillLists();
            m_session.categories().refresh();
            m_session.locations().refresh();
        } catch (const DbError &e) {
            report(e.text());
        }
        tab->entry->setText(*created);
        if (!created->isEmpty())
            showByName(*created, false);
        // In scan mode the keys go back to the barcode box, ready for the next scan.
        if (scanMode())
            tab->barcode->setFocus(Qt::OtherFocusReason);
    });
    showModalByConvention(dialog, &m_main);
}

} // namespace stockora
