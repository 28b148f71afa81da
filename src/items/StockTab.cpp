/*
 * Builds the Stock tab's widgets in four columns: search boxes and filters, a list of the names
 * found, the shown item's values, and its picture. Each build function creates its widgets in the
 * order Tab visits them and keeps them in members. Many values are labels with a hidden box or
 * list laid in the same grid cell, placed there to change that value in place. These boxes, the
 * search boxes and the note are watched by eventFilter. It reports their keys through keyPressed
 * and their dismissal or loss of focus through editorLeft, instead of acting on them.
 */
#include "items/StockTab.h"

#include "items/ResultList.h"

#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/EllipseButton.h"
#include "ui/widgets/TypingRules.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stockora {

namespace {

QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    // With a buddy, the caption passes focus to that box through its shortcut. A null buddy leaves
    // a plain caption.
    auto *l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

ClickLabel *valueLabel(const QString &accessible, const QString &tip, QWidget *parent)
{
    auto *l = new ClickLabel(parent);
    l->setAccessibleName(accessible);
    l->setToolTip(tip);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(60);
    // An ignored width keeps a long value from widening its column, down to 60 pixels.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    // Only a value with a tip gets the pointing hand. The Item Number (Cat) value has no tip and
    // sets its cursor itself.
    if (!tip.isEmpty())
        l->setCursor(Qt::PointingHandCursor);
    return l;
}

QLineEdit *floatingBox(const QString &accessible, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setAccessibleName(accessible);
    // Starts hidden. Each caller places it in the same grid cell as the value label it changes.
    e->hide();
    return e;
}

EllipseButton *roundButton(const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new EllipseButton(text, parent);
    b->setToolTip(tip);
    // The fixed size keeps every round button the same whatever its text.
    b->setFixedSize(44, 28);
    return b;
}

// A few bars: the picture of the label-print button.
QPixmap labelIcon()
{
    QPixmap pm(28, 18);
    pm.fill(Qt::white);
    QPainter p(&pm);
    int x = 2;
    // Each bar is 14 pixels high from y 2. After a bar, x moves on by its width plus a one-pixel
    // gap, and by one more after a 2-wide bar, so bars start at 2, 4 and 8. The comma keeps the
    // fill and the step in one statement.
    for (int w : {1, 2, 1, 1, 2, 2, 1, 1, 2, 1, 1, 2})
        p.fillRect(x, 2, w, 14, Qt::black), x += w + 1 + (w == 2 ? 1 : 0);
    return pm;
}

} // namespace

StockTab::StockTab(QWidget *parent)
    : QWidget(parent)
{
    // Built in the order the Tab key visits them.
    QGroupBox *search = buildSearchSide();
    QVBoxLayout *resultSide = buildResultSide();
    QGroupBox *panel = buildItemPanel();
    QVBoxLayout *pictureSide = buildPictureSide();

    auto *layout = new QHBoxLayout(this);
    // Search 30 %, result list 15 %, item panel 40 %, picture 15 % of the width.
    layout->addWidget(search, 30);
    layout->addLayout(resultSide, 15);
    layout->addWidget(panel, 40);
    layout->addLayout(pictureSide, 15);

    // Floating editors report Esc and loss of focus. The name, item-number and low-level boxes
    // report their keys.
    for (QWidget *w : floatingEditors())
        w->installEventFilter(this);
    for (QWidget *w : {static_cast<QWidget *>(entry), static_cast<QWidget *>(sku), static_cast<QWidget *>(lowQty)})
        w->installEventFilter(this);
    // The note is watched too, so leaving it is reported like leaving a floating box.
    note->installEventFilter(this);
}

// The name, item number, ID and barcode boxes with the barcode's mode and labels, the three
// filters, "List All" and "Low Level".
QGroupBox *StockTab::buildSearchSide()
{
    auto *search = new QGroupBox(this);
    auto *s = new QGridLayout(search);
    entry = new QLineEdit(search);
    entry->setAccessibleName(QStringLiteral("Item Name"));
    applyNameTypingRule(entry);
    s->addWidget(caption(QStringLiteral("Item Name:"), entry, search), 0, 0);
    s->addWidget(new QLabel(QStringLiteral("[F2]"), search), 0, 2);
    s->addWidget(entry, 0, 1);
    message = new ClickLabel(QStringLiteral("Please Type"), search);
    message->setTextFormat(Qt::RichText); // the new-item offer is underlined; data in it is escaped
    message->setAccessibleName(QStringLiteral("Message"));
    // A longer message must not widen its column: the boxes above and below would move.
    message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // At least as wide as the new-item offer, so the offer is never cut.
    message->setMinimumWidth(message->fontMetrics().horizontalAdvance(QStringLiteral("New Item - Click To Add")));
    s->addWidget(message, 1, 1, 1, 2);
    sku = new QLineEdit(search);
    sku->setAccessibleName(QStringLiteral("Item Number"));
    s->addWidget(caption(QStringLiteral("Item Number [F3]:"), sku, search), 2, 0);
    s->addWidget(sku, 2, 1);
    iid = new QLineEdit(search);
    iid->setAccessibleName(QStringLiteral("Item ID"));
    s->addWidget(caption(QStringLiteral("Item ID [F4]:"), iid, search), 3, 0);
    s->addWidget(iid, 3, 1);
    barcode = new QLineEdit(search);
    barcode->setAccessibleName(QStringLiteral("Barcode"));
    barcodeLabel = caption(QStringLiteral("Barcode [F5]"), barcode, search);
    s->addWidget(barcodeLabel, 4, 0);
    s->addWidget(barcode, 4, 1);
    modeButton = new QPushButton(QStringLiteral("Normal mode"), search);
    s->addWidget(modeButton, 5, 1);
    // The label-print row shares row 5 with the mode button, aligned right in the caption column.
    s->addWidget(buildLabelPrinting(search), 5, 0, Qt::AlignRight);

    categoryFilter = new QComboBox(search);
    locationFilter = new QComboBox(search);
    vendorFilter = new QComboBox(search);
    // filterNames[row - 6] pairs each list with its name: row 6 Category, row 7 Location, row 8
    // Vendor. Each list's first entry is that name.
    const char *filterNames[] = {"Category", "Location", "Vendor"};
    int row = 6;
    for (QComboBox *c : {categoryFilter, locationFilter, vendorFilter}) {
        c->setAccessibleName(QString::fromLatin1(filterNames[row - 6]) + QStringLiteral(" filter"));
        c->addItem(QString::fromLatin1(filterNames[row - 6]));
        c->setMaxVisibleItems(20);
        s->addWidget(c, row++, 0, 1, 2);
    }
    listAllCategory = valueLabel(QStringLiteral("List all of the category"), QStringLiteral("List All"), search);
    listAllLocation = valueLabel(QStringLiteral("List all of the location"), QStringLiteral("List All"), search);
    // Row 9 holds the two List All values side by side, row 10 the Low Level button, and row 11
    // takes the spare height.
    s->addWidget(listAllCategory, row, 0);
    s->addWidget(listAllLocation, row++, 1);
    lowLevelButton = new QPushButton(QStringLiteral("Low Level"), search);
    lowLevelButton->setToolTip(QStringLiteral("In Stock Quantity"));
    // The button paints its own background, so a background color set in its palette shows.
    lowLevelButton->setAutoFillBackground(true);
    s->addWidget(lowLevelButton, row++, 0, 1, 2);
    s->setRowStretch(row, 1);
    // The boxes take the width the column gets, so long names show whole.
    s->setColumnStretch(1, 1);
    // Eighteen W's wide, which leaves room for a long name even in the widest letters.
    entry->setMinimumWidth(entry->fontMetrics().horizontalAdvance(QString(18, QLatin1Char('W'))));

    return search;
}

// Under the barcode box's caption: the label-print picture and the number of labels. They show
// while the box holds a code (the barcode subsystem decides).
QWidget *StockTab::buildLabelPrinting(QWidget *search)
{
    auto *label = new QWidget(search);
    auto *ll = new QHBoxLayout(label);
    ll->setContentsMargins(0, 0, 0, 0);
    labelPrint = new QPushButton(label);
    labelPrint->setIcon(QIcon(labelIcon()));
    labelPrint->setIconSize(QSize(28, 18));
    // StrongFocus lets both Tab and a click reach the print button.
    labelPrint->setFocusPolicy(Qt::StrongFocus);
    labelPrint->setToolTip(QStringLiteral("Print BarCode Label"));
    labelPrint->setAccessibleName(QStringLiteral("Print BarCode Label"));
    labelPrint->setCursor(Qt::PointingHandCursor);
    copies = new QLineEdit(QStringLiteral("1"), label);
    copies->setAccessibleName(QStringLiteral("Copies"));
    copies->setAlignment(Qt::AlignCenter);
    copies->setFrame(false);
    // Up to six characters can be typed, while the box is only as wide as five zeros.
    copies->setMaxLength(6);
    copies->setFixedWidth(copies->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    copiesCaption = caption(QStringLiteral("Copies:"), copies, label);
    ll->addWidget(labelPrint);
    ll->addWidget(copiesCaption);
    ll->addWidget(copies);
    // Showing and hiding them must not move the boxes around them.
    for (QWidget *w : {static_cast<QWidget *>(labelPrint), static_cast<QWidget *>(copiesCaption),
                       static_cast<QWidget *>(copies)}) {
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
        w->hide();
    }
    // The number of labels first, then the picture that prints them.
    setTabOrder(barcode, copies);
    setTabOrder(copies, labelPrint);
    // These widgets are created after the mode button, so without this chain Tab would reach the
    // mode button before them.
    setTabOrder(labelPrint, modeButton);
    return label;
}

// The names found, with the marker of the one shown.
QVBoxLayout *StockTab::buildResultSide()
{
    auto *resultSide = new QVBoxLayout;
    // The marker arrow starts hidden, like the list below it.
    arrow = new QLabel(QStringLiteral("\u25B6"), this);
    arrow->setAccessibleName(QStringLiteral("Result marker"));
    arrow->hide();
    results = new QListView(this);
    results->setAccessibleName(QStringLiteral("Result list"));
    results->setToolTip(QStringLiteral("Click to edit ..."));
    // Rows of one height let the view place any row without measuring the ones before it.
    results->setUniformItemSizes(true);
    results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results->setMinimumWidth(80);
    resultModel = new ResultModel(this);
    results->setModel(resultModel);
    // The delegate's parent is the list, so it is deleted with the list.
    results->setItemDelegate(new ResultRowDelegate(results));
    // Scroll bars that come and go with each key's list would change the list's size hints and
    // lay out (and so repaint) the whole window again after every key: the vertical one stays,
    // and a name wider than the list ends in "...".
    results->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list keeps its place while hidden, so the columns beside it do not move when it
    // shows or hides.
    for (QWidget *w : {static_cast<QWidget *>(arrow), static_cast<QWidget *>(results)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // The list starts hidden but keeps its width because of the policy above.
    results->hide();
    resultSide->addWidget(arrow);
    resultSide->addWidget(results, 1);

    return resultSide;
}

// The shown item: its values (each changed in place), stock, prices, low level, vendor and note.
QGroupBox *StockTab::buildItemPanel()
{
    auto *panel = new QGroupBox(this);
    auto *p = new QGridLayout(panel);
    p->setVerticalSpacing(3);
    // r is the grid row, and every value row ends with r++, so the rows stay in build order.
    int r = 0;
    itemId = new QLabel(panel);
    itemId->setAccessibleName(QStringLiteral("ITEM ID"));
    itemId->setFrameShape(QFrame::StyledPanel);
    // The round L button sits in column 2 beside the ID.
    locationCopy = roundButton(QStringLiteral("L"), QStringLiteral("Add Item to another location"), panel);
    p->addWidget(caption(QStringLiteral("ITEM ID:"), itemId, panel), r, 0);
    p->addWidget(itemId, r, 1);
    p->addWidget(locationCopy, r++, 2);

    itemName = valueLabel(QStringLiteral("ITEM Name"), QStringLiteral("Click to change"), panel);
    renameBox = floatingBox(QStringLiteral("New item name"), panel);
    applyNameTypingRule(renameBox);
    p->addWidget(caption(QStringLiteral("ITEM Name:"), itemName, panel), r, 0);
    p->addWidget(itemName, r, 1, 1, 2);
    // The rename box is laid over the name label's cell in columns 1 and 2.
    p->addWidget(renameBox, r++, 1, 1, 2);

    description = valueLabel(QStringLiteral("Description"), QStringLiteral("Change"), panel);
    // Wrapping lets a long description take more lines instead of more width.
    description->setWordWrap(true);
    descriptionBox = floatingBox(QStringLiteral("New description"), panel);
    p->addWidget(caption(QStringLiteral("Description:"), description, panel), r, 0);
    p->addWidget(description, r, 1, 1, 2);
    p->addWidget(descriptionBox, r++, 1, 1, 2);

    categoryCaption = new ClickLabel(QStringLiteral("<u>Category</u>"), panel);
    categoryCaption->setTextFormat(Qt::RichText); // an underlined caption, as a link shows
    categoryCaption->setToolTip(QStringLiteral("Add/Edit/Delete"));
    categoryCaption->setCursor(Qt::PointingHandCursor);
    category = valueLabel(QStringLiteral("Category"), QStringLiteral("Change the category"), panel);
    categoryEdit = new QComboBox(panel);
    categoryEdit->setAccessibleName(QStringLiteral("Category list"));
    // The category list shares the category value's cell and starts hidden, and so does the
    // location list below.
    categoryEdit->hide();
    p->addWidget(categoryCaption, r, 0);
    p->addWidget(category, r, 1, 1, 2);
    p->addWidget(categoryEdit, r++, 1, 1, 2);

    locationCaption = new ClickLabel(QStringLiteral("<u>Location</u>"), panel);
    locationCaption->setTextFormat(Qt::RichText); // an underlined caption, as a link shows
    locationCaption->setToolTip(QStringLiteral("Add/Edit/Delete"));
    locationCaption->setCursor(Qt::PointingHandCursor);
    location = valueLabel(QStringLiteral("Location"), QStringLiteral("Change the stock-location of product"), panel);
    locationEdit = new QComboBox(panel);
    locationEdit->setAccessibleName(QStringLiteral("Location list"));
    locationEdit->hide();
    p->addWidget(locationCaption, r, 0);
    p->addWidget(location, r, 1, 1, 2);
    p->addWidget(locationEdit, r++, 1, 1, 2);

    // An empty tip gives no tooltip and no pointing hand from valueLabel, so the cursor is set on
    // the next line.
    catalog = valueLabel(QStringLiteral("Item Number (Cat)"), QString(), panel);
    catalog->setCursor(Qt::PointingHandCursor);
    catalogBox = floatingBox(QStringLiteral("New item number"), panel);
    applyNameTypingRule(catalogBox);
    p->addWidget(caption(QStringLiteral("Item Number (Cat):"), catalog, panel), r, 0);
    p->addWidget(catalog, r, 1, 1, 2);
    p->addWidget(catalogBox, r++, 1, 1, 2);

    inStock = new QLineEdit(panel);
    inStock->setToolTip(QStringLiteral("Calculator"));
    stockButton = roundButton(QStringLiteral("+/-"), QStringLiteral("Stock Quantity"), panel);
    historyButton = new QPushButton(QStringLiteral("History"), panel);
    historyButton->setToolTip(QStringLiteral("Stock History [F7]"));
    // Without focus, Tab passes over History. Its tooltip names F7.
    historyButton->setFocusPolicy(Qt::NoFocus);
    // The stock box gives way on a small screen; the caption is never cut.
    historyButton->setMinimumWidth(historyButton->sizeHint().width());
    auto *stockRow = new QHBoxLayout;
    stockRow->setContentsMargins(0, 0, 0, 0);
    stockRow->addWidget(inStock, 1);
    stockRow->addWidget(historyButton);
    p->addWidget(caption(QStringLiteral("In Stock Qty [F9]:"), inStock, panel), r, 0);
    // The stock box and History share column 1, and the +/- button keeps column 2 like the other
    // round buttons.
    p->addLayout(stockRow, r, 1);
    p->addWidget(stockButton, r++, 2);

    unitPrice = new QLineEdit(panel);
    unitPrice->setToolTip(QStringLiteral("Calculator"));
    priceButton = roundButton(QStringLiteral("$"), QStringLiteral("Out Price"), panel);
    p->addWidget(caption(QStringLiteral("Unit Price    [F10]:"), unitPrice, panel), r, 0);
    p->addWidget(unitPrice, r, 1);
    p->addWidget(priceButton, r++, 2);

    // This must run before the caption below, which needs lowQty as its buddy.
    QHBoxLayout *lowRow = buildLowLevelRow(panel);
    p->addWidget(caption(QStringLiteral("Low level:"), lowQty, panel), r, 0);
    p->addLayout(lowRow, r++, 1, 1, 2);

    // The vendor frame spans all three columns.
    p->addWidget(buildVendorFrame(panel), r++, 0, 1, 3);

    picture = new QLabel(panel);
    // This label is hidden and is not placed in the grid.
    picture->hide();
    note = new QPlainTextEdit(panel);
    note->setAccessibleName(QStringLiteral("Note"));
    // The note is capped at 60 pixels, so it leaves the rows above at their height.
    note->setMaximumHeight(60);
    p->addWidget(caption(QStringLiteral("Note:"), note, panel), r, 0);
    p->addWidget(note, r++, 1, 1, 2);
    p->setRowStretch(r, 1);

    return panel;
}

// "Set", the low-level box and the yellow "In Stock QTY LOW LEVEL" mark.
QHBoxLayout *StockTab::buildLowLevelRow(QWidget *panel)
{
    lowSet = roundButton(QStringLiteral("Set"), QStringLiteral("Low Level Stock Alert Setting"), panel);
    lowQty = new QLineEdit(panel);
    lowQty->setAccessibleName(QStringLiteral("Low level"));
    // At most four characters, so a typed level has at most four digits.
    lowQty->setMaxLength(4);
    lowQty->hide();
    lowFrame = new QFrame(panel);
    lowFrame->setFrameShape(QFrame::Box);
    lowFrame->setStyleSheet(QStringLiteral("QFrame { background: yellow; }"));
    auto *lowLayout = new QHBoxLayout(lowFrame);
    lowLayout->setContentsMargins(4, 1, 4, 1);
    lowLayout->addWidget(new QLabel(QStringLiteral("In Stock QTY"), lowFrame));
    auto *lowText = new QLabel(QStringLiteral("LOW LEVEL"), lowFrame);
    lowText->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lowLayout->addWidget(lowText);
    // The yellow mark starts hidden, as does the low-level box.
    lowFrame->hide();
    auto *lowRow = new QHBoxLayout;
    lowRow->addWidget(lowSet);
    lowRow->addWidget(lowQty);
    lowRow->addWidget(lowFrame);
    // The stretch keeps the row's widgets at the left.
    lowRow->addStretch();
    return lowRow;
}

// The vendor's figures of the item: catalogue number, price, on order, last order.
QFrame *StockTab::buildVendorFrame(QWidget *panel)
{
    vendorFrame = new QFrame(panel);
    vendorFrame->setFrameShape(QFrame::StyledPanel);
    auto *v = new QGridLayout(vendorFrame);
    v->setVerticalSpacing(2);
    v->setContentsMargins(6, 4, 6, 4);
    // The vendor button and name take row 0. Each value after them shares its cell with its hidden
    // box.
    vendorButton = new QPushButton(QStringLiteral("Vendor [F12]:"), vendorFrame);
    vendor = new QLabel(vendorFrame);
    vendor->setAccessibleName(QStringLiteral("Vendor"));
    vendorCatalog = valueLabel(QStringLiteral("Vendor Catalog No"), QStringLiteral("Click to enter"), vendorFrame);
    vendorCatalogBox = floatingBox(QStringLiteral("New vendor catalog number"), vendorFrame);
    vendorPrice = valueLabel(QStringLiteral("Vendor Unit Price"), QStringLiteral("Click to change the price"), vendorFrame);
    vendorPriceBox = floatingBox(QStringLiteral("New vendor unit price"), vendorFrame);
    // Of the two vendor boxes, only the price box gets the decimal-point rule.
    applyDecimalPointRule(vendorPriceBox);
    inOrder = new QLabel(vendorFrame);
    orderNo = new QLabel(vendorFrame);
    orderDate = new QLabel(vendorFrame);
    int vr = 0;
    v->addWidget(vendorButton, vr, 0);
    v->addWidget(vendor, vr++, 1);
    v->addWidget(caption(QStringLiteral("Vendor Catalog No:"), vendorCatalog, vendorFrame), vr, 0);
    v->addWidget(vendorCatalog, vr, 1);
    v->addWidget(vendorCatalogBox, vr++, 1);
    v->addWidget(caption(QStringLiteral("Vendor Unit Price:"), vendorPrice, vendorFrame), vr, 0);
    v->addWidget(vendorPrice, vr, 1);
    v->addWidget(vendorPriceBox, vr++, 1);
    v->addWidget(caption(QStringLiteral("On Order Qty:"), inOrder, vendorFrame), vr, 0);
    v->addWidget(inOrder, vr++, 1);
    v->addWidget(caption(QStringLiteral("Last order ID #"), orderNo, vendorFrame), vr, 0);
    v->addWidget(orderNo, vr++, 1);
    v->addWidget(caption(QStringLiteral("Last order date:"), orderDate, vendorFrame), vr, 0);
    v->addWidget(orderDate, vr++, 1);
    return vendorFrame;
}

// The picture, its two buttons and "ADD to Order".
QVBoxLayout *StockTab::buildPictureSide()
{
    auto *pictureSide = new QVBoxLayout;
    pictureArea = new ClickLabel(this);
    pictureArea->setAccessibleName(QStringLiteral("Item picture"));
    pictureArea->setCursor(Qt::PointingHandCursor);
    pictureArea->setMinimumSize(100, 100);
    // Ignored both ways, so the picture does not size the column. It gets what the 15 % column
    // gives it, and at least 100 by 100.
    pictureArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    pictureArea->setFrameShape(QFrame::StyledPanel);
    pictureArea->setKeepAspectRatio(true);
    choosePicture = new QPushButton(QStringLiteral("Product Picture"), this);
    choosePicture->setToolTip(QStringLiteral("Select"));
    removePicture = new QPushButton(QStringLiteral("Remove Picture"), this);
    removePicture->setToolTip(QStringLiteral("Remove"));
    // Starts disabled, since the picture area holds nothing yet.
    removePicture->setEnabled(false);
    addToOrder = new QPushButton(QStringLiteral("ADD to Order"), this);
    // ADD to Order starts hidden.
    addToOrder->hide();
    pictureSide->addWidget(pictureArea, 1);
    pictureSide->addWidget(choosePicture);
    pictureSide->addWidget(removePicture);
    pictureSide->addWidget(addToOrder);
    pictureSide->addStretch();

    return pictureSide;
}

QList<QWidget *> StockTab::floatingEditors() const
{
    // Eight editors. eventFilter checks this list for Esc and focus-out, so a new floating box
    // belongs here, and the constructor then installs its filter too.
    return {renameBox, descriptionBox, catalogBox, vendorCatalogBox, vendorPriceBox, categoryEdit, locationEdit, lowQty};
}

bool StockTab::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    // Only widgets are handled here; any other object goes straight to the base filter.
    if (!w)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Esc dismisses the floating boxes; the item-number box has no such key.
        if (key->key() == Qt::Key_Escape && floatingEditors().contains(w) && w != catalogBox) {
            // true means dismissed with Esc. The key is consumed, so it does not reach the box or
            // the window around it.
            emit editorLeft(w, true);
            return true;
        }
        // Every other key press, Esc in the item-number box included, is reported and still
        // reaches the widget.
        emit keyPressed(w, key->key(), key->text());
    } else if (event->type() == QEvent::FocusOut && (floatingEditors().contains(w) || w == note) && w->isVisible()) {
        // A popup of the box's own (a combo's list) is not leaving it.
        auto *focus = static_cast<QFocusEvent *>(event);
        auto *list = qobject_cast<QComboBox *>(w);
        // A combo still counts as held while its own list is showing, whatever the focus reason.
        const bool ownPopup = focus->reason() == Qt::PopupFocusReason || (list && list->view()->isVisible());
        // Only a visible box or the note reports leaving, and false marks leaving by focus rather
        // than by Esc.
        if (!ownPopup)
            emit editorLeft(w, false);
    }
    // Events go on to the widget in every case except Esc in a floating editor.
    return QWidget::eventFilter(watched, event);
}

} // namespace stockora
