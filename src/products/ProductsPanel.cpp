/*
 * The products panel on the sales tab. Six command buttons decide which of its views shows: the
 * sub-category list, the product grid, the bill of materials, the part picker and the line editor.
 * The panel hides itself whenever none of these is visible. Rows come through m_products and
 * m_subs; the product and part grids are PagedRows models fed by page callbacks that capture their
 * list or category by value. Every button command runs in connectCommands' wrapper, which reports
 * a DbError and then recomputes visibility. The product ID box is the current product that
 * showBom, editLine and confirmLine share.
 */
#include "products/ProductsPanel.h"

#include "ui/widgets/PagedRows.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/Seams.h"
#include "store/Values.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>

#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stockora {

namespace {
namespace P = PartsField;

// Marks for the last command on the buttons, and the line editor's frame colour: light green in
// Add mode, light red in Remove mode.
const QColor White(255, 255, 255);
const QColor Yellow(255, 255, 0);
const QColor LightYellow(255, 255, 192);
const QColor LightOrange(255, 204, 153);
const QColor LightGreen(192, 255, 192);
const QColor LightRed(255, 192, 192);
// Reported when a typed category is not in the database.
const QString NoCurrentRecord = QStringLiteral("No current record.");

// An invalid colour clears the style sheet back to the default look. The colour name is also
// stored as the markColour property, empty when the mark is cleared.
void paintButton(QPushButton *button, const QColor &colour)
{
    if (colour.isValid())
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(colour.name()));
    else
        button->setStyleSheet(QString());
    button->setProperty("markColour", colour.isValid() ? colour.name() : QString());
}

void paintFrame(QGroupBox *frame, const QColor &colour)
{
    // Without auto-fill the group box does not paint its palette's Window colour at all.
    frame->setAutoFillBackground(true);
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, colour);
    frame->setPalette(p);
}

// Column indexes are PartsField positions, which match the order of gridFields. A null cell shows
// empty, the two prices go through formatAmount, the order date through formatShortDate, and every
// other field as its plain string.
QString gridText(int column, const QVariant &value)
{
    if (value.isNull())
        return {};
    if (column == P::UnitPrice || column == P::VendorPrice)
        return formatAmount(value.toDouble());
    if (column == P::OrderDate)
        return formatShortDate(value);
    return value.toString();
}

QTableView *rowGrid(PagedRows *rows, const QString &name, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setModel(rows);
    // The grid takes over the model as its child, so the model is deleted with the grid.
    rows->setParent(grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row has a fixed height of one font line plus 6 pixels.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setAccessibleName(name);
    // Every column at least as wide as its caption ("Catalog Number" whole), whenever the
    // columns are laid out anew.
    const auto fitCaptions = [grid] {
        QHeaderView *header = grid->horizontalHeader();
        for (int c = 0; c < header->count(); ++c)
            header->resizeSection(c, std::max(header->sectionSize(c), header->sectionSizeHint(c)));
    };
    // Run once now, then again on each reset, header change or column insert, because each of
    // these lays the columns out anew.
    fitCaptions();
    QObject::connect(rows, &QAbstractItemModel::modelReset, grid, fitCaptions);
    QObject::connect(rows, &QAbstractItemModel::headerDataChanged, grid, fitCaptions);
    QObject::connect(rows, &QAbstractItemModel::columnsInserted, grid, fitCaptions);
    return grid;
}
// A caption over one of the panel's grids.
QLabel *boldTitle(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

ProductsPanel::ProductsPanel(Database &db, Prompter &prompter, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
    , m_prompter(prompter)
    , m_products(db)
    , m_subs(db)
    , m_listSource(Products::defaultList())
    , m_listTitle(QStringLiteral("Select Product"))
{
    // The builders run before the layout, because the layout adds the widgets they make.
    // connectCommands needs every widget. Every view starts hidden, so the last call hides the
    // panel until a command shows something.
    buildButtonColumn();
    QWidget *idWidget = buildProductIdRow();
    buildSubCategoryFrame();
    buildProductView();
    buildBomView();
    buildPartView();
    buildLineEditor();

    auto *chooserRow = new QHBoxLayout;
    chooserRow->addWidget(idWidget);
    chooserRow->addWidget(categoryChooser);
    chooserRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(chooserRow);
    layout->addWidget(subCategoryFrame, 1);
    layout->addWidget(productView, 2);
    layout->addWidget(bomView, 2);
    layout->addWidget(partView, 2);
    layout->addWidget(lineEditor);

    // Tab order: from the category chooser into the part list, and from the quantity box to OK and
    // then Cancel.
    setTabOrder(categoryChooser, partGrid);
    setTabOrder(quantityBox, okButton);
    setTabOrder(okButton, cancelButton);

    connectCommands();
    refillCategories();
    updateShown();
}

// PRODUCTS, UPDATE, DELETE, BOM, ADD Part and Edit Part, also on Ctrl+1 to Ctrl+6.
void ProductsPanel::buildButtonColumn()
{
    m_buttonColumn = new QWidget;
    auto *column = new QVBoxLayout(m_buttonColumn);
    column->setContentsMargins(0, 0, 0, 0);
    // Each entry holds the button field to set, its caption padded with spaces before the ">", and
    // its accessible name.
    const std::pair<QPushButton **, std::pair<const char *, const char *>> buttons[] = {
        {&productsButton, {"PRODUCTS  >", "Products"}},
        {&updateButton, {"UPDATE       >", "Update product"}},
        {&deleteButton, {"DELETE       >", "Delete product"}},
        {&bomButton, {"BOM             >", "Bill of materials"}},
        {&addPartButton, {"ADD Part      >", "Add part"}},
        {&editPartButton, {"Edit Part        >", "Edit part"}},
    };
    // Qt::Key_1 to Qt::Key_6 are consecutive, so the sixth button gets Ctrl+6. The tooltip shows
    // key minus Key_0, for example 1 for the first button.
    int key = Qt::Key_1;
    for (const auto &[button, texts] : buttons) {
        *button = new QPushButton(QString::fromLatin1(texts.first), m_buttonColumn);
        (*button)->setAccessibleName(QString::fromLatin1(texts.second));
        // Ctrl+1 to Ctrl+6 while the tab shows: the captions carry no letter to underline.
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(key)), m_buttonColumn);
        // A window shortcut fires anywhere in the main window, so the handler presses the button
        // only while it is visible and enabled.
        shortcut->setContext(Qt::WindowShortcut);
        QPushButton *b = *button;
        // animateClick shows the press and emits clicked, so a shortcut runs the same connected
        // command as a mouse click.
        connect(shortcut, &QShortcut::activated, b, [b] {
            if (b->isVisible() && b->isEnabled())
                b->animateClick();
        });
        (*button)->setToolTip(QStringLiteral("Ctrl+%1").arg(key - Qt::Key_0));
        column->addWidget(*button);
        ++key;
    }
}

// The chosen product's ID, shown while a product is open.
QWidget *ProductsPanel::buildProductIdRow()
{
    auto *idLabel = new QLabel(QStringLiteral("Product ID"), this);
    productIdBox = new QLineEdit(this);
    // Read-only for the operator: only showBom and editLine write it, and confirmLine reads the
    // product to write and reload from it.
    productIdBox->setReadOnly(true);
    productIdBox->setFrame(true);
    productIdBox->setMaximumWidth(120);
    productIdBox->setAccessibleName(QStringLiteral("Product ID"));
    idLabel->setBuddy(productIdBox);
    auto *idWidget = new QWidget(this);
    idWidget->setObjectName(QStringLiteral("productIdWidget"));
    auto *idRow = new QHBoxLayout(idWidget);
    idRow->setContentsMargins(0, 0, 0, 0);
    idRow->addWidget(idLabel);
    idRow->addWidget(productIdBox);
    idRow->addStretch(1);
    // Hidden until showBom shows it; showSubCategories and tabShown hide it again through
    // productIdBox's parent widget.
    idWidget->hide();
    return idWidget;
}

// The sub categories of products, with Create, Open, Delete and X.
void ProductsPanel::buildSubCategoryFrame()
{
    subCategoryFrame = new QGroupBox(QStringLiteral("Product Sub Category"), this);
    // The four columns follow SubCategories::Row: id, name, description and query.
    subCategoryGrid = new QTableWidget(0, 4, subCategoryFrame);
    subCategoryGrid->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("ProductCategory"),
                                                QStringLiteral("Description"), QStringLiteral("Query")});
    subCategoryGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    subCategoryGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    subCategoryGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    subCategoryGrid->verticalHeader()->hide();
    subCategoryGrid->horizontalHeader()->setStretchLastSection(true);
    subCategoryGrid->setAccessibleName(QStringLiteral("Product sub categories"));
    subCategoryGrid->setTabKeyNavigation(false); // Tab goes on to the frame's buttons
    createButton = new QPushButton(QStringLiteral("Create New Sub Category"), subCategoryFrame);
    openButton = new QPushButton(QStringLiteral("Open"), subCategoryFrame);
    deleteSubButton = new QPushButton(QStringLiteral("Delete"), subCategoryFrame);
    closeSubButton = new QPushButton(QStringLiteral("X"), subCategoryFrame);
    closeSubButton->setToolTip(QStringLiteral("Cancel"));
    closeSubButton->setAccessibleName(QStringLiteral("Cancel"));
    // Just wide enough for two X characters plus 16 pixels of padding.
    closeSubButton->setMaximumWidth(closeSubButton->fontMetrics().horizontalAdvance(QStringLiteral("XX")) + 16);
    auto *subButtons = new QHBoxLayout;
    subButtons->addWidget(createButton);
    subButtons->addWidget(openButton);
    subButtons->addWidget(deleteSubButton);
    subButtons->addStretch(1);
    subButtons->addWidget(closeSubButton);
    auto *subLayout = new QVBoxLayout(subCategoryFrame);
    subLayout->addWidget(subCategoryGrid, 1);
    subLayout->addLayout(subButtons);
    subCategoryFrame->hide();
}

// The products of a sub category, edited in place.
void ProductsPanel::buildProductView()
{
    productView = new QWidget(this);
    productTitle = boldTitle(this, m_listTitle);
    productRows = new PagedRows(Products::gridHeaders(), P::PartName);
    productRows->setFormat(gridText);
    const QStringList fields = Products::gridFields();
    // Both callbacks map a column index to its field name; an index outside the field list is
    // neither editable nor numeric.
    productRows->setEditable([fields](int c) { return c >= 0 && c < fields.size() && Products::editable(fields.at(c)); });
    productRows->setNumeric([fields](int c) { return c >= 0 && c < fields.size() && Products::numeric(fields.at(c)); });
    productGrid = rowGrid(productRows, QStringLiteral("Products"), productView);
    // Typing into a cell starts editing. The typed texts stay pending in the model until
    // writePending stores them.
    productGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed);
    productTitle->setBuddy(productGrid);
    auto *productLayout = new QVBoxLayout(productView);
    productLayout->setContentsMargins(0, 0, 0, 0);
    productLayout->addWidget(productTitle);
    productLayout->addWidget(productGrid, 1);
    productView->hide();
}

// The chosen product's bill of materials.
void ProductsPanel::buildBomView()
{
    bomView = new QWidget(this);
    bomTitle = boldTitle(this, QString());
    // The five columns are laid out in BomLine's field order.
    bomGrid = new QTableWidget(0, 5, bomView);
    bomGrid->setHorizontalHeaderLabels({QStringLiteral("ProductID"), QStringLiteral("PartID"), QStringLiteral("PartName"),
                                        QStringLiteral("Qty"), QStringLiteral("VendorUnitPrice")});
    bomGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bomGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    bomGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    bomGrid->verticalHeader()->hide();
    bomGrid->horizontalHeader()->setStretchLastSection(true);
    bomGrid->setAccessibleName(QStringLiteral("Bill of materials"));
    bomGrid->setTabKeyNavigation(false);
    bomTitle->setBuddy(bomGrid);
    auto *bomLayout = new QVBoxLayout(bomView);
    bomLayout->setContentsMargins(0, 0, 0, 0);
    bomLayout->addWidget(bomTitle);
    bomLayout->addWidget(bomGrid, 1);
    bomView->hide();
}

// The parts a component is chosen from, by category.
void ProductsPanel::buildPartView()
{
    partView = new QWidget(this);
    partTitle = boldTitle(this, QStringLiteral("ADD COMPONENT / PART (Double Click To Select)"));
    // partFields is the same list as gridFields, so the PartsField indexes used by pickPart also
    // hold here.
    partRows = new PagedRows(Products::partFields(), P::PartName);
    partRows->setFormat(gridText);
    partGrid = rowGrid(partRows, QStringLiteral("Parts"), partView);
    partGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    partGrid->setTabKeyNavigation(false);
    partTitle->setBuddy(partGrid);
    // The constructor puts the chooser in the top row; only startAdding shows it, and tab changes
    // and most commands hide it again.
    categoryChooser = new QComboBox(this);
    categoryChooser->setEditable(false);
    categoryChooser->setAccessibleName(QStringLiteral("Category"));
    categoryChooser->setMinimumContentsLength(20);
    categoryChooser->hide();
    auto *partLayout = new QVBoxLayout(partView);
    partLayout->setContentsMargins(0, 0, 0, 0);
    partLayout->addWidget(partTitle);
    partLayout->addWidget(partGrid, 1);
    partView->hide();
}

// The part and quantity of the bill-of-materials line being added or changed.
void ProductsPanel::buildLineEditor()
{
    lineEditor = new QGroupBox(QStringLiteral("ADD"), this);
    partIdBox = new QLineEdit(lineEditor);
    partIdBox->setReadOnly(true);
    partNameBox = new QLineEdit(lineEditor);
    partNameBox->setReadOnly(true);
    quantityBox = new QLineEdit(lineEditor);
    quantityBox->setAlignment(Qt::AlignCenter);
    okButton = new QPushButton(QStringLiteral("OK"), lineEditor);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), lineEditor);
    auto *editorGrid = new QGridLayout(lineEditor);
    // The three boxes fill columns 0 to 2 with their captions above them; OK and Cancel sit in
    // columns 3 and 4; only the part name's column stretches.
    const std::pair<const char *, QLineEdit *> boxes[] = {{"Part ID", partIdBox}, {"Part Name", partNameBox}, {"QUANTITY", quantityBox}};
    int c = 0;
    for (const auto &[caption, box] : boxes) {
        auto *label = new QLabel(QString::fromLatin1(caption), lineEditor);
        label->setBuddy(box);
        box->setAccessibleName(QString::fromLatin1(caption));
        editorGrid->addWidget(label, 0, c);
        editorGrid->addWidget(box, 1, c);
        ++c;
    }
    editorGrid->setColumnStretch(1, 1);
    editorGrid->addWidget(okButton, 1, 3);
    editorGrid->addWidget(cancelButton, 1, 4);
    // Both widgets go through eventFilter: Return or Enter in the quantity box confirms, and
    // Escape in either cancels.
    quantityBox->installEventFilter(this);
    lineEditor->installEventFilter(this);
    lineEditor->hide();
}

void ProductsPanel::connectCommands()
{
    // Wraps a command: a DbError it throws is reported as a warning, and updateShown runs
    // afterwards either way. The inner lambda takes and ignores any signal arguments, such as
    // clicked's bool.
    const auto run = [this](auto work) {
        return [this, work](auto &&...) {
            try {
                work();
            } catch (const DbError &e) {
                report(e.text());
            }
            updateShown();
        };
    };
    connect(productsButton, &QPushButton::clicked, this, run([this] { showSubCategories(); }));
    connect(updateButton, &QPushButton::clicked, this, run([this] { saveProduct(); }));
    connect(deleteButton, &QPushButton::clicked, this, run([this] { deleteProduct(); }));
    connect(bomButton, &QPushButton::clicked, this, run([this] { showBom(); }));
    connect(addPartButton, &QPushButton::clicked, this, run([this] { startAdding(); }));
    connect(editPartButton, &QPushButton::clicked, this, run([this] { editLine(); }));
    connect(createButton, &QPushButton::clicked, this, run([this] { createSubCategory(); }));
    // currentRow is -1 with nothing selected; openSubCategory and deleteSubCategory ignore any row
    // out of range.
    connect(openButton, &QPushButton::clicked, this, run([this] { openSubCategory(subCategoryGrid->currentRow()); }));
    connect(deleteSubButton, &QPushButton::clicked, this, run([this] { deleteSubCategory(subCategoryGrid->currentRow()); }));
    connect(closeSubButton, &QPushButton::clicked, this, run([this] { subCategoryFrame->hide(); }));
    // Double-click and activation pass the row, so they repeat run's catch and updateShown inline
    // instead of going through it.
    connect(subCategoryGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        try {
            openSubCategory(row);
        } catch (const DbError &e) {
            report(e.text());
        }
        updateShown();
    });
    // Return on a row opens it as the double-click does.
    connect(subCategoryGrid, &QTableWidget::activated, this, [this](const QModelIndex &index) {
        try {
            openSubCategory(index.row());
        } catch (const DbError &e) {
            report(e.text());
        }
        updateShown();
    });
    // QComboBox::activated fires only on the operator's choice, so the chooser's refill by
    // refillCategories does not reload the parts. run builds the wrapper, which is then called at
    // once.
    connect(categoryChooser, &QComboBox::activated, this, [this, run](int) { run([this] { chooseCategory(categoryChooser->currentText()); })(); });
    // Double-click or Return on a part fills the line editor in Add mode.
    connect(partGrid, &QTableView::activated, this, [this](const QModelIndex &index) {
        pickPart(index.row());
        updateShown();
    });
    // confirmLine reports its own errors, so these two connections need no wrapper.
    connect(okButton, &QPushButton::clicked, this, [this] { confirmLine(true); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { confirmLine(false); });
    // A bound grid writes a row's edits when the cursor leaves it.
    connect(productGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now, const QModelIndex &before) {
                // Edits are written only when the cursor moves to another row and that row has
                // typed texts. If the write is refused, the texts stay pending.
                if (before.isValid() && before.row() != now.row() && !productRows->pending(before.row()).isEmpty())
                    writePending(before.row());
            });
    // A failure while fetching a further page is shown as a warning, like every other refusal.
    connect(productRows, &PagedRows::fetchFailed, this, &ProductsPanel::report);
    connect(partRows, &PagedRows::fetchFailed, this, &ProductsPanel::report);
}

void ProductsPanel::report(const QString &text)
{
    m_prompter.message(text, Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

QPoint ProductsPanel::framePoint() const
{
    // The prompts open at the sub-category frame's top-left corner, in screen coordinates.
    return subCategoryFrame->mapToGlobal(QPoint(0, 0));
}

void ProductsPanel::updateShown()
{
    // isVisibleTo(this) looks at each view's own shown state even while the panel itself is
    // hidden, so showing any one view makes the panel show again.
    const bool any = subCategoryFrame->isVisibleTo(this) || productView->isVisibleTo(this) || bomView->isVisibleTo(this)
                     || partView->isVisibleTo(this) || lineEditor->isVisibleTo(this);
    setVisible(any);
}

void ProductsPanel::mark(Marked which)
{
    // Only these three buttons carry a mark; each one not named by `which` is cleared.
    paintButton(productsButton, which == Marked::Products ? White : QColor());
    paintButton(bomButton, which == Marked::Bom ? Yellow : which == Marked::BomLight ? LightYellow : QColor());
    paintButton(addPartButton, which == Marked::AddPart ? LightOrange : QColor());
}

void ProductsPanel::refillCategories()
{
    // The chosen name is kept. If it is no longer in the new list, findText returns -1 and the
    // chooser shows nothing chosen.
    const QString chosen = categoryChooser->currentText();
    QStringList names;
    try {
        names = m_products.categoryNames();
    } catch (const DbError &) {
        return; // the list stays as it was
    }
    categoryChooser->clear();
    categoryChooser->addItems(names);
    categoryChooser->setCurrentIndex(categoryChooser->findText(chosen));
}

void ProductsPanel::tabLeaving()
{
    categoryChooser->hide();
}

void ProductsPanel::tabShown(bool thisTab)
{
    // Leaving for another tab closes every view except the sub-category frame, and shows the
    // orders frame again. On the panel's own tab nothing is hidden.
    if (!thisTab) {
        productView->hide();
        bomView->hide();
        partView->hide();
        lineEditor->hide();
        productIdBox->parentWidget()->hide();
        if (showOrders)
            showOrders(true);
    }
    updateShown();
}

QString ProductsPanel::productTitleText() const
{
    return productTitle->text();
}

QString ProductsPanel::bomTitleText() const
{
    return bomTitle->text();
}

QString ProductsPanel::lineEditorCaption() const
{
    return lineEditor->title();
}

bool ProductsPanel::lineEditorShown() const
{
    return lineEditor->isVisibleTo(this);
}

// ---- sub-categories ----------------------------------------------------------------------

void ProductsPanel::fillSubCategories()
{
    // The rows are kept so that a grid row index maps back to its row in openSubCategory and
    // deleteSubCategory. The two are refilled together.
    m_subRows = m_subs.rows();
    subCategoryGrid->setRowCount(int(m_subRows.size()));
    for (int r = 0; r < m_subRows.size(); ++r) {
        const SubCategories::Row &row = m_subRows.at(r);
        const QStringList texts = {QString::number(row.id), row.name, row.description, row.query};
        for (int c = 0; c < texts.size(); ++c)
            subCategoryGrid->setItem(r, c, new QTableWidgetItem(texts.at(c)));
    }
    subCategoryGrid->resizeColumnsToContents();
    // The first row is made current, so Open works at once.
    if (!m_subRows.isEmpty())
        subCategoryGrid->setCurrentCell(0, 0);
}

void ProductsPanel::showSubCategories()
{
    productView->hide();
    bomView->hide();
    partView->hide();
    lineEditor->hide();
    categoryChooser->hide();
    productIdBox->parentWidget()->hide();
    mark(Marked::Products);
    subCategoryFrame->show();
    // The panel is shown before the rows are read. If reading throws, the frame stays open and run
    // reports the error.
    updateShown();
    fillSubCategories();
    subCategoryGrid->setFocus(Qt::OtherFocusReason);
}

void ProductsPanel::openSubCategory(int row)
{
    if (row < 0 || row >= m_subRows.size())
        return;
    const SubCategories::Row sub = m_subRows.at(row);
    const QString before = m_listSource;
    // loadProducts reads m_listSource, so it is set first. On failure it is put back and the error
    // is rethrown, to be reported by the command wrapper.
    m_listSource = sub.query;
    try {
        loadProducts();
    } catch (const DbError &) {
        m_listSource = before; // the frame stays; the list keeps its source
        throw;
    }
    // The title changes only after the load has succeeded.
    m_listTitle = QStringLiteral("COMPANY PRODUCT - QUERY: ") + sub.name;
    productTitle->setText(m_listTitle);
    subCategoryFrame->hide();
    bomView->hide();
    partView->hide();
    productView->show();
    updateShown();
    productGrid->setFocus(Qt::OtherFocusReason);
}

void ProductsPanel::createSubCategory()
{
    // Both prompts open at the same point. The first prompt's caption comes from mainCaption when
    // the controller has set it, or else from the window title.
    const QPoint at = framePoint();
    const QString name = m_prompter.input(QStringLiteral("Enter the new category name: "),
                                          mainCaption ? mainCaption() : window()->windowTitle(), {}, at).trimmed();
    // An empty name, or a cancelled prompt, ends the command with nothing written.
    if (name.isEmpty())
        return;
    const QString category = m_prompter.input(QStringLiteral("Type the category name which you want to assign to this sub "
                                                             "category of your products\nNote: Category must exist in the database."),
                                              QStringLiteral("Create New Query Definition"), {}, at);
    if (category.trimmed().isEmpty())
        return; // cancelled
    if (!m_subs.categoryExists(category)) {
        report(NoCurrentRecord);
        return;
    }
    // nameTaken returns the message to show when the name is in use, or an empty string when it is
    // free.
    if (const QString taken = m_subs.nameTaken(name); !taken.isEmpty()) {
        report(taken);
        return;
    }
    const QString description = m_prompter.input(QStringLiteral("Type the description of category which you want to create: "),
                                                 QStringLiteral("New Query Description"), {}, at);
    // The description is not checked and may be empty. A DbError from create leaves the frame open
    // and is reported by run.
    m_subs.create(name, category, description);
    fillSubCategories();
    subCategoryFrame->hide();
    // A product list that is already shown is reloaded.
    if (productView->isVisibleTo(this))
        loadProducts();
    updateShown();
}

void ProductsPanel::deleteSubCategory(int row)
{
    if (row < 0 || row >= m_subRows.size())
        return;
    const SubCategories::Row sub = m_subRows.at(row);
    // The default query definition can never be deleted from here.
    if (SubCategories::isDefault(sub)) {
        m_prompter.message(QStringLiteral("You cannot delete default query definition!"), Prompter::Buttons::Ok,
                           Prompter::Icon::Warning);
        return;
    }
    if (m_prompter.message(QStringLiteral("Do you want to delete ") + sub.query + QStringLiteral(" query definition?"),
                           Prompter::Buttons::YesNo, Prompter::Icon::Question)
        != Prompter::Answer::Yes)
        return;
    m_subs.remove(sub);
    // A list whose query is gone goes back to the default one.
    if (m_listSource.compare(sub.query, Qt::CaseInsensitive) == 0) {
        m_listSource = Products::defaultList();
        m_listTitle = QStringLiteral("Select Product");
        productTitle->setText(m_listTitle);
        productRows->clear();
        productView->hide();
    }
    fillSubCategories();
    subCategoryFrame->hide();
    updateShown();
}

// ---- the product list ----------------------------------------------------------------------

void ProductsPanel::loadProducts()
{
    // The list name is copied into the page callback, so a later change to m_listSource does not
    // alter the pages of this list.
    const QString list = m_listSource;
    Products *products = &m_products;
    m_productRow = -1;
    // The first page is fetched by the reset, which is why the row count can be checked right
    // after it.
    productRows->reset([products, list](const QString &after, int limit) { return products->listPage(list, after, limit); });
    if (productRows->rowCount() > 0)
        productGrid->setCurrentIndex(productRows->index(0, 0));
}

bool ProductsPanel::writePending(int row)
{
    // The pending texts are keyed by column index and turned into field name and text pairs.
    const QHash<int, QString> typed = productRows->pending(row);
    if (typed.isEmpty())
        return true;
    const QStringList fields = Products::gridFields();
    QList<QPair<QString, QString>> edits;
    for (auto it = typed.constBegin(); it != typed.constEnd(); ++it)
        edits << qMakePair(fields.value(it.key()), it.value());
    QString refusal;
    try {
        // The product is the row's PartID. A refusal message and a DbError are reported alike;
        // false is returned and the edits stay pending.
        refusal = m_products.saveProduct(productRows->value(row, P::PartID).toLongLong(), edits);
    } catch (const DbError &e) {
        refusal = e.text();
    }
    if (!refusal.isEmpty()) {
        report(refusal);
        return false;
    }
    productRows->dropPending(row);
    return true;
}

void ProductsPanel::saveProduct()
{
    if (!productView->isVisibleTo(this))
        return;
    const QModelIndex current = productGrid->currentIndex();
    if (!current.isValid())
        return;
    // A cell still being typed into counts (a shortcut presses the button without taking
    // the focus from the cell's editor).
    if (QWidget *editor = QApplication::focusWidget(); editor && productGrid->viewport()->isAncestorOf(editor)) {
        QMetaObject::invokeMethod(productGrid, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(productGrid, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    if (!writePending(current.row()))
        return;
    const int row = current.row();
    // After a reload only the first page is loaded, so further pages are fetched until the old row
    // index exists again. For example, a cursor on row 120 needs at least 121 loaded rows before
    // it can be restored to the same row and column.
    loadProducts();
    while (productRows->rowCount() <= row && productRows->canFetchMore({}))
        productRows->fetchMore({});
    if (row < productRows->rowCount())
        productGrid->setCurrentIndex(productRows->index(row, current.column()));
    productGrid->setFocus(Qt::OtherFocusReason);
}

void ProductsPanel::deleteProduct()
{
    if (!productView->isVisibleTo(this))
        return;
    const QModelIndex current = productGrid->currentIndex();
    if (!current.isValid())
        return;
    const QVariant id = productRows->value(current.row(), P::PartID);
    if (m_prompter.message(QStringLiteral("Do you want to delete the Product nr.:") + id.toString(), Prompter::Buttons::OkCancel,
                           Prompter::Icon::None)
        != Prompter::Answer::Ok)
        return;
    // If the delete throws, the list is not reloaded and run reports the error.
    m_products.deleteProduct(id.toLongLong());
    const int row = current.row();
    loadProducts();
    while (productRows->rowCount() <= row && productRows->canFetchMore({}))
        productRows->fetchMore({});
    // The cursor goes back to the same index, or to the last row if the list got shorter. For
    // example, deleting row 4 of 5 puts the cursor on row 3.
    if (productRows->rowCount() > 0)
        productGrid->setCurrentIndex(productRows->index(std::min(row, productRows->rowCount() - 1), 0));
    productGrid->setFocus(Qt::OtherFocusReason);
}

// ---- bill of materials ---------------------------------------------------------------------

void ProductsPanel::loadBom(qint64 productId)
{
    // Cell items are reused when they already exist. The quantity shows up to 12 significant
    // digits, a null price shows empty, and quantity and price are right-aligned.
    const QList<BomLine> lines = m_products.lines(productId);
    bomGrid->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const BomLine &line = lines.at(r);
        const QStringList texts = {QString::number(line.productId), QString::number(line.partId), line.partName,
                                   QString::number(line.qty, 'g', 12),
                                   line.vendorUnitPrice.isNull() ? QString() : formatAmount(line.vendorUnitPrice.toDouble())};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = bomGrid->item(r, c);
            if (!item)
                bomGrid->setItem(r, c, item = new QTableWidgetItem);
            item->setText(texts.at(c));
            if (c == 3 || c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // A row that is already current is kept; confirmLine depends on this when it restores the row
    // after a reload.
    if (!lines.isEmpty() && bomGrid->currentRow() < 0)
        bomGrid->setCurrentCell(0, 0);
}

void ProductsPanel::showBom()
{
    subCategoryFrame->hide();
    if (showOrders)
        showOrders(false);
    categoryChooser->hide();
    productIdBox->parentWidget()->show();
    mark(Marked::Bom);
    lineEditor->hide();
    partView->hide();

    const QModelIndex current = productGrid->currentIndex();
    // With no current product row, the ID box and the grid are left empty and the title ends
    // without a name.
    const QVariant id = current.isValid() ? productRows->value(current.row(), P::PartID) : QVariant();
    const QString name = current.isValid() ? productRows->value(current.row(), P::PartName).toString() : QString();
    if (!id.isNull()) {
        try {
            m_products.setCurrentProduct(id.toLongLong());
        } catch (const DbError &) {
            // The shared row only tells other workstations' reports; the lines are read by the product.
        }
    }
    productIdBox->setText(id.isNull() ? QString() : id.toString());
    // The grid is emptied before the load, so a failing load shows no lines rather than the
    // previous product's.
    bomGrid->setRowCount(0);
    if (!id.isNull())
        loadBom(id.toLongLong());
    bomTitle->setText(QStringLiteral("Bill of materiel for   PRODUCT: ") + name);
    bomView->show();
    productView->hide();
    updateShown();
    bomGrid->setFocus(Qt::OtherFocusReason);
}

void ProductsPanel::startAdding()
{
    subCategoryFrame->hide();
    // showBom sets the product ID and its lines. The part picker then takes the BOM view's place,
    // so the AddPart mark replaces showBom's Bom mark.
    showBom();
    mark(Marked::AddPart);
    loadParts();
    categoryChooser->show();
    partView->show();
    bomView->hide();
    updateShown();
    // With no category chosen, the focus goes to the chooser so one can be picked first.
    if (categoryChooser->currentIndex() < 0)
        categoryChooser->setFocus(Qt::OtherFocusReason);
    else
        partGrid->setFocus(Qt::OtherFocusReason);
}

void ProductsPanel::loadParts()
{
    const QString category = categoryChooser->currentText();
    Products *products = &m_products;
    // The category text is copied into the page callback, like the list name in loadProducts.
    partRows->reset([products, category](const QString &after, int limit) { return products->partPage(category, after, limit); });
    if (partRows->rowCount() > 0)
        partGrid->setCurrentIndex(partRows->index(0, 0));
}

void ProductsPanel::chooseCategory(const QString &category)
{
    // A name not in the list gives index -1 and clears the choice.
    categoryChooser->setCurrentIndex(categoryChooser->findText(category));
    loadParts();
    partGrid->setFocus(Qt::OtherFocusReason);
}

void ProductsPanel::pickPart(int row)
{
    if (row < 0 || row >= partRows->rowCount())
        return;
    // Add mode sends the picked item's vendor price along with the request.
    m_mode = Products::Mode::Add;
    m_pickedVendorPrice = partRows->value(row, P::VendorPrice);
    lineEditor->setTitle(QStringLiteral("ADD"));
    paintFrame(lineEditor, LightGreen);
    partIdBox->setText(partRows->value(row, P::PartID).toString());
    partNameBox->setText(partRows->value(row, P::PartName).toString());
    lineEditor->show();
    updateShown();
    quantityBox->setFocus(Qt::OtherFocusReason);
    quantityBox->selectAll();
}

void ProductsPanel::editLine()
{
    subCategoryFrame->hide();
    // Edit Part works only while the bill of materials is shown; otherwise only the sub-category
    // frame closes.
    if (!bomView->isVisibleTo(this)) {
        updateShown();
        return;
    }
    const int row = bomGrid->currentRow();
    m_mode = Products::Mode::Remove;
    m_pickedVendorPrice = QVariant();
    lineEditor->setTitle(QStringLiteral("REMOVE"));
    paintFrame(lineEditor, LightRed);
    // With no current line, every box reads empty, and the product ID box keeps its text.
    const auto cell = [this, row](int c) {
        const QTableWidgetItem *item = row >= 0 ? bomGrid->item(row, c) : nullptr;
        return item ? item->text() : QString();
    };
    if (row >= 0)
        productIdBox->setText(cell(0));
    partIdBox->setText(cell(1));
    partNameBox->setText(cell(2));
    // The line's current quantity is filled in and selected, so typing replaces it. In Remove
    // mode, writeLine removes the line for a quantity of 0 or less and otherwise changes it.
    quantityBox->setText(cell(3));
    lineEditor->show();
    updateShown();
    quantityBox->setFocus(Qt::OtherFocusReason);
    quantityBox->selectAll();
}

bool ProductsPanel::confirmLine(bool ok)
{
    // The chooser is hidden first. After a refusal in Add mode it comes back only if the part
    // picker is still visible.
    categoryChooser->hide();
    if (ok) {
        Products::LineRequest request;
        request.mode = m_mode;
        request.productId = productIdBox->text();
        request.partId = partIdBox->text();
        request.partName = partNameBox->text();
        request.quantity = quantityBox->text();
        request.pickedVendorPrice = m_pickedVendorPrice;
        const Products::LineResult result = m_products.writeLine(request);
        // Incomplete input is not reported: the editor stays open and the focus returns to the
        // quantity.
        if (result.kind == Products::LineResult::Incomplete) {
            quantityBox->setFocus(Qt::OtherFocusReason);
            return false;
        }
        if (result.kind == Products::LineResult::Refused || result.kind == Products::LineResult::Failed) {
            report(result.message);
            // What was typed stays, to be put right.
            if (m_mode == Products::Mode::Add)
                categoryChooser->setVisible(partView->isVisibleTo(this));
            quantityBox->setFocus(Qt::OtherFocusReason);
            quantityBox->selectAll();
            return false;
        }
    }
    // After a write or a cancel, the picker and the editor close and the bill of materials is
    // reloaded for the ID in the box.
    partView->hide();
    lineEditor->hide();
    bool ok2 = true;
    bool okId = false;
    // An empty or non-numeric ID box empties the grid instead of loading it.
    const qint64 productId = productIdBox->text().toLongLong(&okId);
    const int keep = bomGrid->currentRow();
    try {
        if (okId)
            loadBom(productId);
        else
            bomGrid->setRowCount(0);
    } catch (const DbError &e) {
        report(e.text());
        ok2 = false;
    }
    // The previous current row is restored when the reloaded grid still has that many rows.
    if (keep >= 0 && keep < bomGrid->rowCount())
        bomGrid->setCurrentCell(keep, 0);
    bomView->show();
    mark(Marked::BomLight);
    updateShown();
    bomGrid->setFocus(Qt::OtherFocusReason);
    // False means the reload failed, even when the line itself was written.
    return ok2;
}

bool ProductsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return or Enter counts only in the quantity box; Escape counts there and anywhere in the
        // editor frame. Both events are consumed so that nothing else also handles the key.
        if (watched == quantityBox && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            confirmLine(true);
            return true;
        }
        if ((watched == quantityBox || watched == lineEditor) && key->key() == Qt::Key_Escape) {
            confirmLine(false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace stockora
