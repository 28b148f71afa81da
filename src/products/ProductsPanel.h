#pragma once
// The products panel of the sales tab: six command buttons beside the customer list, and the
// views they open (sub-categories, product list, bill of materials, part list and the line
// editor) beside them, in the place of the customer's orders while those are hidden.
#include "products/Products.h"
#include "products/SubCategories.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace stockora {

class Database;
class PagedRows;
class Prompter;

class ProductsPanel : public QWidget
{
    Q_OBJECT
public:
    ProductsPanel(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    // The six buttons, in a column of their own for the customer side of the tab.
    QWidget *buttonColumn() const { return m_buttonColumn; }

    // The customers' orders frame, hidden by the bill of materials (and shown again when the
    // product views close).
    std::function<void(bool shown)> showOrders;
    // The main window's caption: the title of the first sub-category question.
    std::function<QString()> mainCaption;

    // Tab changes: the chooser always hides; leaving the tab hides the grids as well.
    void tabLeaving();
    void tabShown(bool thisTab);
    // The category list changed elsewhere (a category added).
    void refillCategories();

    // ---- the operations, as the buttons do them ------------------------------------------
    void showSubCategories();          // "PRODUCTS  >"
    void openSubCategory(int row);     // "Open", double-click
    void createSubCategory();          // "Create New Sub Category"
    void deleteSubCategory(int row);   // "Delete"
    void saveProduct();                // "UPDATE       >"
    void deleteProduct();              // "DELETE       >"
    void showBom();                    // "BOM             >"
    void startAdding();                // "ADD Part      >"
    void chooseCategory(const QString &category);
    void pickPart(int row);            // double-click in the part list
    void editLine();                   // "Edit Part        >"
    bool confirmLine(bool ok);         // "OK" / "Cancel"; false: the editor stays open

    // The product list's saved query and title.
    QString listSource() const { return m_listSource; }
    QString productTitleText() const;
    QString bomTitleText() const;
    QString lineEditorCaption() const;
    bool lineEditorShown() const;

    // Controls (read by tests and the manual's walk-through).
    QPushButton *productsButton = nullptr, *updateButton = nullptr, *deleteButton = nullptr, *bomButton = nullptr,
                *addPartButton = nullptr, *editPartButton = nullptr;
    QLineEdit *productIdBox = nullptr;
    QGroupBox *subCategoryFrame = nullptr;
    QTableWidget *subCategoryGrid = nullptr;
    QPushButton *createButton = nullptr, *openButton = nullptr, *deleteSubButton = nullptr, *closeSubButton = nullptr;
    QWidget *productView = nullptr, *bomView = nullptr, *partView = nullptr;
    QLabel *productTitle = nullptr, *bomTitle = nullptr, *partTitle = nullptr;
    QTableView *productGrid = nullptr, *partGrid = nullptr;
    QTableWidget *bomGrid = nullptr;
    QComboBox *categoryChooser = nullptr;
    QGroupBox *lineEditor = nullptr;
    QLineEdit *partIdBox = nullptr, *partNameBox = nullptr, *quantityBox = nullptr;
    QPushButton *okButton = nullptr, *cancelButton = nullptr;
    PagedRows *productRows = nullptr, *partRows = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildButtonColumn();
    QWidget *buildProductIdRow();
    void buildSubCategoryFrame();
    void buildProductView();
    void buildBomView();
    void buildPartView();
    void buildLineEditor();
    void connectCommands();
    enum class Marked { None, Products, Bom, BomLight, AddPart };
    void mark(Marked which);
    void fillSubCategories();
    void loadProducts();
    void loadBom(qint64 productId);
    void loadParts();
    bool writePending(int row); // false: a refusal was shown
    void report(const QString &text);
    void updateShown();
    QPoint framePoint() const;

    Database &m_db;
    Prompter &m_prompter;
    Products m_products;
    SubCategories m_subs;
    QList<SubCategories::Row> m_subRows;
    QWidget *m_buttonColumn = nullptr;
    QString m_listSource;
    QString m_listTitle;
    Products::Mode m_mode = Products::Mode::Add;
    QVariant m_pickedVendorPrice;
    int m_productRow = -1; // the product grid's row whose typed edits are pending
};

} // namespace stockora
