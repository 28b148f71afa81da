#include "items/StockController.h"
#include "store/Session.h"

#include "ui/FieldBinder.h"
#include "ui/LiveFigures.h"
#include "store/RecordSet.h"
#include "store/Values.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/EllipseButton.h"
#include "items/ItemEditor.h"
#include "items/ItemLookup.h"
#include "items/NameList.h"
#include "items/ItemPictures.h"
#include "items/ResultList.h"
#include "items/StockTab.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QPixmap>
#include <QTimer>

namespace stockora {

namespace {

const QString kNewItem = QStringLiteral("New Item - Click To Add");

// Keys that start a prefix search: letters, digits (the keypad's too), Delete, Insert and
// F1 to F8; Backspace, Enter, the arrows and F9 to F12 do not.
bool startsPrefixSearch(int key, const QString &text)
{
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)
        || key == Qt::Key_Delete || key == Qt::Key_Insert || (key >= Qt::Key_F1 && key <= Qt::Key_F8)
        || (!text.isEmpty() && text.at(0).isLetterOrNumber());
}

QString money(const QVariant &v)
{
    return v.isNull() || v.toString().isEmpty() ? QString() : formatAmount(v.toDouble());
}

} // namespace

StockController::StockController(MainWindow &main, Session &session, const Services &services)
    : QObject(&main)
    , m_main(main)
    , m_session(session)
    , m_services(services)
{
    m_tab = new StockTab;
    main.setStockPage(m_tab, m_tab->entry, m_tab->sku, m_tab->iid, m_tab->barcode);
    RecordSet &item = session.item();
    m_lookup = std::make_unique<ItemLookup>(session.database(), item);

    // The item panel follows the current row of the item data source.
    m_binder = new FieldBinder(&item, services.prompter, this);
    m_binder->bind(m_tab->itemId, QStringLiteral("PartID"));
    m_binder->bind(m_tab->itemName, QStringLiteral("PartName"));
    m_binder->bind(m_tab->description, QStringLiteral("Description"));
    m_binder->bind(m_tab->category, QStringLiteral("Category"));
    m_binder->bind(m_tab->location, QStringLiteral("Location"));
    m_binder->bind(m_tab->catalog, QStringLiteral("Catalog"));
    // Typed stock, price and alert level are written when the row is left; text that is no
    // number is refused there and the stored value comes back.
    m_binder->bind(m_tab->inStock, QStringLiteral("InStock"), {}, [](const QString &text, QString *error) -> QVariant {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        if (!ok || v < 0)
            *error = QStringLiteral("The quantity in stock must be a whole number of 0 or more.");
        return v;
    });
    m_binder->bind(m_tab->unitPrice, QStringLiteral("UnitPrice"), money, [](const QString &text, QString *error) -> QVariant {
        bool ok = false;
        const double v = commaToPoint(text.trimmed()).toDouble(&ok);
        if (!ok || v < 0)
            *error = QStringLiteral("The unit price must be a number of 0 or more.");
        return v;
    });
    m_binder->bind(m_tab->lowQty, QStringLiteral("LowQty"), {}, [](const QString &text, QString *error) -> QVariant {
        bool ok = false;
        const int v = text.trimmed().isEmpty() ? 0 : text.trimmed().toInt(&ok);
        if ((!ok && !text.trimmed().isEmpty()) || v < 0 || v > 9999)
            *error = ItemEditor::lowQtyMessage();
        return v;
    });
    m_binder->bind(m_tab->vendor, QStringLiteral("Vendor"));
    m_binder->bind(m_tab->vendorCatalog, QStringLiteral("CatalogNo"));
    m_binder->bind(m_tab->vendorPrice, QStringLiteral("VendorPrice"), money);
    m_binder->bind(m_tab->inOrder, QStringLiteral("InOrder"));
    m_binder->bind(m_tab->orderNo, QStringLiteral("OrderNo"));
    m_binder->bind(m_tab->orderDate, QStringLiteral("OrderDate"), [](const QVariant &v) { return formatShortDate(v); });
    m_binder->bind(m_tab->picture, QStringLiteral("Picture"));
    m_binder->bind(m_tab->note, QStringLiteral("Note"));
    m_binder->bind(m_tab->listAllCategory, QStringLiteral("Category"));
    m_binder->bind(m_tab->listAllLocation, QStringLiteral("Location"));
    connect(&item, &RecordSet::repositioned, this, &StockController::onReposition);
    main.liveFigures().watch(this, {QStringLiteral("parts")}, [this] { return refreshFromOthers(); });

    StockTab *t = m_tab;
    connect(t->iid, &QLineEdit::returnPressed, this, &StockController::lookupById);
    connect(t->sku, &QLineEdit::returnPressed, this, &StockController::lookupByCatalog);
    connect(t->entry, &QLineEdit::returnPressed, this, &StockController::lookupByName);
    connect(t->barcode, &QLineEdit::returnPressed, this, &StockController::barcodeEntered);
    connect(t->modeButton, &QPushButton::clicked, this, &StockController::toggleScanMode);
    connect(t->vendorButton, &QPushButton::clicked, this, &StockController::vendorRequested);
    t->addToOrder->setToolTip(QStringLiteral("Click to Add to current order"));
    connect(t->addToOrder, &QPushButton::clicked, this, &StockController::addToOrderRequested);
    connect(t->results, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { resultChosen(i.data().toString()); });
    connect(t->results, &QAbstractItemView::activated, this, [this](const QModelIndex &i) { resultChosen(i.data().toString()); });
    connect(t->resultModel, &ResultModel::fetchFailed, this, &StockController::report);
    for (const auto &entry : filters()) {
        QComboBox *filter = entry.first;
        const ItemLookup::Field field = entry.second;
        connect(filter, &QComboBox::activated, this, [this, filter, field](int index) {
            if (index > 0)
                filterChosen(field, filter->itemText(index));
        });
    }
    connect(t->listAllCategory, &ClickLabel::clicked, this, [this] { listAll(ItemLookup::Field::Category); });
    connect(t->listAllLocation, &ClickLabel::clicked, this, [this] { listAll(ItemLookup::Field::Location); });
    connect(t->lowLevelButton, &QPushButton::clicked, this, &StockController::lowLevelList);
    connect(t, &StockTab::keyPressed, this, [this](QWidget *box, int key, const QString &text) {
        // The character lands in the box first; the search then reads the whole text. It runs
        // as the box reports the new text, inside the key's own handling, so the window shows
        // the box, the list and the cleared panel in one repaint; a key that changes no text
        // (Insert, F1 to F8) searches on the next round of the event loop.
        if (box == m_tab->entry && startsPrefixSearch(key, text)) {
            m_nameSearchDue = true;
            QTimer::singleShot(0, this, [this] {
                if (m_nameSearchDue)
                    namePrefixTyped();
            });
        }
        else if (box == m_tab->sku && startsPrefixSearch(key, text))
            QTimer::singleShot(0, this, &StockController::catalogPrefixTyped);
    });
    connect(t->entry, &QLineEdit::textEdited, this, [this] {
        if (m_nameSearchDue)
            namePrefixTyped();
    });
    for (QLineEdit *box : {t->entry, t->sku, t->iid, t->barcode})
        box->installEventFilter(this);
    t->results->installEventFilter(this);
    connect(t->barcode, &QLineEdit::textChanged, this, [this] { m_tab->barcodeLabel->setProperty("hasCode", !m_tab->barcode->text().isEmpty()); });
    setBarcodeFocusLook(false);

    connect(&main, &MainWindow::blinkTick, this, [this] {
        m_blinkOn = !m_blinkOn;
        m_tab->lowLevelButton->setStyleSheet(m_blinkOn ? QStringLiteral("background-color: rgb(254, 254, 214);") : QString());
    });
    connect(&main, &MainWindow::lowLevelListDue, this, main.guarded([this] {
        // The list at load is the opening worklist: once the operator has looked an item up
        // (a slow start can let a barcode or a typed name come first) it would take that item
        // away from under an open calculator or a half-made change.
        if (!m_lookedUp && !m_session.hasCurrentItem())
            lowLevelList();
    }));
    connect(&main, &MainWindow::fillListsDue, this, main.guarded([this] { fillLists(); }));
    connect(&main, &MainWindow::clearResultListDue, this, main.guarded([this] { m_tab->resultModel->clear(); }));
    connect(&main, &MainWindow::reLookupDue, this, main.guarded([this] { showByName(m_tab->entry->text(), false); }));
    m_editor = std::make_unique<ItemEditor>(session.database(), item);
    wireEditing();
}

StockController::~StockController() = default;

void StockController::setAddToOrderShown(bool shown)
{
    m_tab->addToOrder->setVisible(shown);
}

bool StockController::addToOrderShown() const
{
    return m_tab->addToOrder->isVisible();
}

void StockController::focusNameBox()
{
    m_tab->entry->setFocus(Qt::OtherFocusReason);
    m_tab->entry->selectAll();
}

bool StockController::scanMode() const
{
    return m_scanMode;
}

void StockController::report(const QString &text)
{
    m_services.prompter->message(text);
}

bool StockController::eventFilter(QObject *watched, QEvent *event)
{
    StockTab *t = m_tab;
    if (event->type() == QEvent::KeyPress && (watched == t->entry || watched == t->results)
        && resultKey(watched, static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() == QEvent::FocusIn) {
        // Each search box empties the other two as it gets the focus.
        if (watched == t->entry) {
            t->sku->clear();
            t->iid->clear();
        } else if (watched == t->sku) {
            t->iid->clear();
            t->entry->clear();
        } else if (watched == t->iid) {
            t->entry->clear();
            t->sku->clear();
        } else if (watched == t->barcode) {
            setBarcodeFocusLook(true);
        }
    } else if (event->type() == QEvent::FocusOut && watched == t->barcode) {
        setBarcodeFocusLook(false);
    }
    return QObject::eventFilter(watched, event);
}

// The result list from the keyboard: Down or PageDown in the name box goes into it; in it the
// list's own keys move, Enter chooses (the view's activated), Esc goes back to the name box
// without choosing, and a typed character goes back to the name box and is added there.
bool StockController::resultKey(QObject *watched, QKeyEvent *key)
{
    StockTab *t = m_tab;
    const int rows = t->resultModel->rowCount();
    if (watched == t->entry) {
        if ((key->key() != Qt::Key_Down && key->key() != Qt::Key_PageDown) || key->modifiers() != Qt::NoModifier
            || !t->results->isVisible() || rows == 0)
            return false;
        t->results->setFocus(Qt::OtherFocusReason);
        const int pageRows = std::max(1, t->results->viewport()->height() / std::max(1, t->results->sizeHintForRow(0)));
        const int row = key->key() == Qt::Key_Down ? 0 : std::min(rows - 1, pageRows - 1);
        t->results->setCurrentIndex(t->resultModel->index(row));
        return true;
    }
    // End needs the whole list counted (a long one is counted only so far while typing); paging
    // or scrolling to the end of what was counted counts the rest by itself.
    if (key->key() == Qt::Key_End)
        t->resultModel->countAll();
    auto backToNameBox = [t] {
        t->entry->setFocus(Qt::OtherFocusReason);
        t->entry->deselect();
        t->entry->end(false);
    };
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        backToNameBox();
        return true;
    }
    const QString text = key->text();
    const bool typed = !text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!typed)
        return false;
    backToNameBox();
    // The same key again, now to the name box: it lands there and starts the prefix search as
    // any key typed there does.
    QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), ushort(key->count()));
    QCoreApplication::sendEvent(t->entry, &again);
    return true;
}

void StockController::setBarcodeFocusLook(bool focused)
{
    StockTab *t = m_tab;
    if (focused) {
        t->barcodeLabel->setText(QStringLiteral("Scan open"));
        t->barcodeLabel->setAutoFillBackground(true);
        t->barcode->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid black; background: rgb(255, 255, 192); }"));
        QTimer::singleShot(0, t->barcode, &QLineEdit::selectAll);
    } else {
        t->barcode->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: rgb(210, 199, 252); }"));
        t->barcodeLabel->setAutoFillBackground(false);
    }
}

void StockController::stopBlink()
{
    // Every lookup starts here: the operator's own list wins over the one still due at load.
    m_main.skipLowLevelListAtLoad();
    m_lookedUp = true;
    m_main.stopBlinking();
    m_blinkOn = false;
    // Setting a style sheet, even the same empty one, restyles the whole tab: only when it blinked.
    if (!m_tab->lowLevelButton->styleSheet().isEmpty())
        m_tab->lowLevelButton->setStyleSheet(QString());
}

QList<std::pair<QComboBox *, ItemLookup::Field>> StockController::filters() const
{
    return {{m_tab->categoryFilter, ItemLookup::Field::Category},
            {m_tab->locationFilter, ItemLookup::Field::Location},
            {m_tab->vendorFilter, ItemLookup::Field::Vendor}};
}

void StockController::resetFilters(std::optional<ItemLookup::Field> keep)
{
    for (const auto &[filter, field] : filters())
        if (field != keep)
            filter->setCurrentIndex(0);
}

void StockController::commonStart(QLineEdit *keep)
{
    for (QLineEdit *box : {m_tab->entry, m_tab->sku, m_tab->iid})
        if (box != keep)
            box->clear();
    // The vendor filter keeps its choice.
    m_tab->categoryFilter->setCurrentIndex(0);
    m_tab->locationFilter->setCurrentIndex(0);
    m_tab->resultModel->clear();
    m_tab->results->hide();
    m_tab->arrow->hide();
    clearOffer();
    stopBlink();
}

void StockController::clearOffer()
{
    m_tab->message->clear();
    m_tab->message->setProperty("offer", QVariant());
    m_tab->message->unsetCursor();
    m_tab->results->unsetCursor();
}

bool StockController::offersNewItem() const
{
    return !m_tab->message->property("offer").toString().isEmpty();
}

void StockController::showResults(const QStringList &names)
{
    m_tab->resultModel->show(names);
    m_tab->results->setVisible(true);
    m_tab->arrow->setVisible(!names.isEmpty());
}

void StockController::showResults(ResultModel::Window window)
{
    m_tab->resultModel->reset(std::move(window));
    m_tab->results->scrollToTop();
    // Laid out now rather than on the view's own timer, which would repaint it once more.
    m_tab->results->doItemsLayout();
    m_tab->results->setVisible(true);
    m_tab->arrow->setVisible(m_tab->resultModel->rowCount() > 0);
}

void StockController::lookupById()
{
    const QString text = m_tab->iid->text();
    if (text.isEmpty())
        return;
    commonStart(m_tab->iid);
    m_tab->iid->selectAll();
    try {
        if (m_lookup->byId(text))
            showPicture(false);
    } catch (const DbError &e) {
        report(e.text()); // the panel keeps what it showed
    }
}

void StockController::lookupByCatalog()
{
    const QString text = m_tab->sku->text();
    if (text.isEmpty())
        return;
    commonStart(m_tab->sku);
    m_tab->sku->selectAll();
    try {
        m_lookup->byCatalog(text);
        showPicture(false);
    } catch (const DbError &e) {
        report(e.text());
    }
}

void StockController::lookupByName()
{
    const QString text = m_tab->entry->text();
    if (text.isEmpty())
        return;
    commonStart(m_tab->entry);
    const QString name = itemName(text);
    m_tab->entry->setText(name);
    m_tab->entry->selectAll();
    showByName(name);
}

void StockController::showByName(const QString &name, bool warnMissingPicture)
{
    bool found = false;
    try {
        found = m_lookup->byName(name);
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    if (found) {
        showPicture(warnMissingPicture);
        clearOffer();
        return;
    }
    clearOffer();
    if (!name.isEmpty() && name.compare(QLatin1String("TYPE HERE"), Qt::CaseInsensitive) != 0) {
        m_tab->message->setText(QStringLiteral("<u>") + kNewItem.toHtmlEscaped() + QStringLiteral("</u>"));
        m_tab->message->setProperty("offer", kNewItem);
        m_tab->message->setCursor(Qt::PointingHandCursor);
        m_tab->results->setCursor(Qt::PointingHandCursor);
    }
}

void StockController::namePrefixTyped()
{
    m_nameSearchDue = false;
    stopBlink();
    const QString text = m_tab->entry->text();
    if (text.isEmpty())
        return;
    try {
        m_lookup->clear(); // no item is current while the list is a worklist
        showResults(m_lookup->namePrefixWindow(text));
    } catch (const DbError &e) {
        report(e.text());
    }
}

void StockController::catalogPrefixTyped()
{
    stopBlink();
    const QString text = m_tab->sku->text();
    if (text.isEmpty())
        return;
    try {
        showResults(m_lookup->catalogPrefix(text));
    } catch (const DbError &e) {
        report(e.text());
    }
}

void StockController::resultChosen(const QString &name)
{
    // The list is a worklist: a visited name leaves it.
    m_tab->resultModel->remove(name);
    m_tab->entry->setText(name);
    m_tab->entry->setFocus(Qt::MouseFocusReason);
    m_tab->entry->selectAll();
    clearOffer();
    showByName(name);
}

void StockController::filterChosen(ItemLookup::Field field, const QString &value)
{
    resetFilters(field);
    m_tab->resultModel->clear();
    try {
        m_lookup->openFirstOf(field, value);
        showResults(m_lookup->listWindow(field, value));
    } catch (const DbError &e) {
        report(e.text());
    }
}

void StockController::listAll(ItemLookup::Field field)
{
    resetFilters();
    m_tab->resultModel->clear();
    const QString value = (field == ItemLookup::Field::Category ? m_tab->listAllCategory : m_tab->listAllLocation)->text();
    if (value.isEmpty())
        return;
    m_tab->entry->clear();
    m_tab->barcode->clear();
    try {
        m_lookup->openFirstOf(field, value);
        showResults(m_lookup->listWindow(field, value));
    } catch (const DbError &e) {
        report(e.text());
    }
}

void StockController::barcodeEntered()
{
    const QString code = m_tab->barcode->text();
    try {
        if (scanMode()) {
            stopBlink();
            if (code.isEmpty()) {
                m_lookup->clear();
                m_tab->entry->clear();
                return;
            }
            const QString name = m_lookup->byBarcode(code);
            if (!name.isEmpty()) {
                m_tab->entry->setText(name);
                showByName(name);
                m_tab->barcode->selectAll(); // ready for the next scan
            } else {
                m_lookup->clear();
                m_tab->entry->clear();
                m_tab->entry->setFocus(Qt::OtherFocusReason);
            }
            return;
        }
        if (const QString holder = m_lookup->assignBarcode(code); !holder.isEmpty()) {
            m_services.prompter->message(QStringLiteral("The barcode %1 already belongs to %2.").arg(code.trimmed(), holder),
                                         Prompter::Buttons::Ok, Prompter::Icon::Warning);
            showOwnBarcode();
            m_tab->barcode->setFocus(Qt::OtherFocusReason);
            m_tab->barcode->selectAll();
            return;
        }
        m_tab->barcodeLabel->setText(QStringLiteral("Barcode [F5]"));
        m_tab->entry->setFocus(Qt::OtherFocusReason);
        m_tab->entry->selectAll();
    } catch (const DbError &e) {
        report(e.text());
    }
}

void StockController::toggleScanMode()
{
    const bool toScan = !scanMode();
    m_scanMode = toScan;
    m_tab->modeButton->setText(toScan ? QStringLiteral("Scan mode") : QStringLiteral("Normal mode"));
    try {
        m_lookup->clear();
    } catch (const DbError &e) {
        report(e.text());
    }
    m_tab->entry->clear();
    m_tab->barcode->clear();
    if (toScan) {
        m_tab->barcode->setFocus(Qt::OtherFocusReason);
    } else {
        m_tab->barcodeLabel->setText(QStringLiteral("Barcode [F5]"));
        m_tab->entry->setFocus(Qt::OtherFocusReason);
    }
}

void StockController::onReposition()
{
    clearPictures();
    StockTab *t = m_tab;
    RecordSet &item = m_session.item();
    const bool product = item.hasCurrentRow() && item.text(QStringLiteral("Category")) == QLatin1String("PRODUCTS");
    t->vendorFrame->setVisible(!product);
    t->vendorButton->setVisible(!product);
    if (product)
        t->addToOrder->hide();
    // Whatever found the item, the barcode box shows its own code, so F5 + Enter never hands
    // the previous item's code to this one. Without a current item the box keeps a code just
    // scanned for a new item.
    showOwnBarcode();
    // The alert frame compares what the two boxes show.
    t->lowFrame->setVisible(leadingNumber(t->lowQty->text()) > leadingNumber(t->inStock->text()));
}

void StockController::showOwnBarcode()
{
    RecordSet &item = m_session.item();
    if (item.hasCurrentRow())
        m_tab->barcode->setText(item.text(QStringLiteral("Sp3")));
}

void StockController::clearPictures()
{
    m_tab->removePicture->setEnabled(false);
    m_tab->pictureArea->clear();
}

void StockController::showPicture(bool warnMissing)
{
    RecordSet &item = m_session.item();
    if (!item.hasCurrentRow())
        return;
    const QString name = item.text(QStringLiteral("Picture"));
    if (name.isEmpty())
        return;
    m_tab->removePicture->setEnabled(true);
    QImage image;
    switch (loadPicture(m_session.dbPath(), name, &image)) {
    case PictureState::Shown:
        m_tab->pictureArea->setPixmap(QPixmap::fromImage(image));
        break;
    case PictureState::Missing:
        if (warnMissing)
            m_services.prompter->message(kPictureNotFoundMessage, Prompter::Buttons::Ok, Prompter::Icon::Warning);
        break;
    case PictureState::Unreadable:
        if (warnMissing)
            m_services.prompter->message(kPictureUnreadableMessage, Prompter::Buttons::Ok, Prompter::Icon::Warning);
        break;
    case PictureState::None:
        break;
    }
}

void StockController::lowLevelList()
{
    try {
        // Read where it shows, from the partial index: start-up never reads the whole list.
        showResults(ItemLookup::lowLevelWindow(m_session.database()));
        m_tab->arrow->hide();
        m_lookup->clear(); // no item is current until one is chosen from the list
        if (m_tab->resultModel->rowCount() > 0)
            m_main.startBlinking();
    } catch (const DbError &e) {
        report(e.text());
    }
}

void StockController::fillLists()
{
    Database &db = m_session.database();
    auto fill = [](QComboBox *box, const QString &caption, QStringList names) {
        names.sort(Qt::CaseInsensitive);
        box->clear();
        if (!caption.isEmpty())
            box->addItem(caption);
        box->addItems(names);
    };
    const QStringList categories = readNames(db, NameTable::categories());
    fill(m_tab->categoryEdit, {}, categories);
    fill(m_tab->categoryFilter, QStringLiteral("Category"), categories);
    const QStringList locations = readNames(db, NameTable::locations());
    fill(m_tab->locationEdit, {}, locations);
    fill(m_tab->locationFilter, QStringLiteral("Location"), locations);
    fill(m_tab->vendorFilter, QStringLiteral("Vendor"), readNames(db, NameTable::vendors()));
    m_tab->priceButton->setCaption(m_session.config().currency);
}

} // namespace stockora
