#pragma once
#include <QWidget>

class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace stockora {

class ResultModel;

class ClickLabel;
class EllipseButton;

// The "  &STOCK" tab: search boxes, result list and filter lists on the left, the item panel
// on the right. Only controls live here; StockController gives them their behaviour.
class StockTab : public QWidget
{
    Q_OBJECT
public:
    explicit StockTab(QWidget *parent = nullptr);

    // ---- search ----
    QLineEdit *entry;            // "Item Name:"
    ClickLabel *message;         // "Please Type" / "New Item - Click To Add"
    QLineEdit *sku;              // "Item Number [F3]:"
    QLineEdit *iid;              // "Item ID [F4]:"
    QLabel *barcodeLabel;        // "Barcode [F5]" / "Scan open"
    QLineEdit *barcode;
    QPushButton *modeButton;     // "Normal mode" / "Scan mode"
    QPushButton *labelPrint;     // label-print picture: "Print BarCode Label"
    QLabel *copiesCaption;       // "Copies:"
    QLineEdit *copies;           // labels to print, "1"
    QListView *results;          // "Click to edit ..."
    ResultModel *resultModel;    // its names, read a page at a time
    QLabel *arrow;               // marker beside the result list
    QComboBox *categoryFilter, *locationFilter, *vendorFilter;
    ClickLabel *listAllCategory, *listAllLocation; // "List All"
    QPushButton *lowLevelButton; // "Low Level"

    // ---- item panel ----
    QLabel *itemId;              // "ITEM ID:" (bound): a current item exactly when not empty
    EllipseButton *locationCopy; // "L"
    ClickLabel *itemName;        // "ITEM Name:" (bound)
    QLineEdit *renameBox;
    ClickLabel *description;     // "Description:" (bound)
    QLineEdit *descriptionBox;
    ClickLabel *categoryCaption, *locationCaption; // underlined: the category / location windows
    ClickLabel *category, *location;               // bound
    QComboBox *categoryEdit, *locationEdit;
    ClickLabel *catalog;         // "Item Number (Cat):" (bound)
    QLineEdit *catalogBox;
    QLineEdit *inStock;          // "In Stock Qty [F9]:" (bound, editable)
    EllipseButton *stockButton;  // "+/-"
    QPushButton *historyButton;  // "History": the "Stock History" window (F7)
    QLineEdit *unitPrice;        // "Unit Price    [F10]:" (bound, editable)
    EllipseButton *priceButton;  // currency sign
    EllipseButton *lowSet;       // "Set"
    QLineEdit *lowQty;           // bound, hidden until "Set"
    QFrame *lowFrame;            // "In Stock QTY" / "LOW LEVEL"
    QFrame *vendorFrame;
    QPushButton *vendorButton;   // "Vendor [F12]:"
    QLabel *vendor;              // bound
    ClickLabel *vendorCatalog;   // "Vendor Catalog No:" (bound)
    QLineEdit *vendorCatalogBox;
    ClickLabel *vendorPrice;     // "Vendor Unit Price:" (bound)
    QLineEdit *vendorPriceBox;
    QLabel *inOrder, *orderNo, *orderDate; // bound
    QLabel *picture;             // hidden, bound to Picture
    QPlainTextEdit *note;        // "Note:" (bound)
    ClickLabel *pictureArea;
    QPushButton *choosePicture;  // "Product Picture"
    QPushButton *removePicture;  // "Remove Picture"
    QPushButton *addToOrder;     // "ADD to Order" (purchasing)

    // The boxes that hide when they lose the focus or get Esc.
    QList<QWidget *> floatingEditors() const;

signals:
    // A floating box was left (focus out) or dismissed (Esc: cancelled = true).
    void editorLeft(QWidget *box, bool cancelled);
    // A watched box got a key press before acting on it (prefix searches, typing rules).
    void keyPressed(QWidget *box, int key, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *buildSearchSide();
    QWidget *buildLabelPrinting(QWidget *search);
    QVBoxLayout *buildResultSide();
    QGroupBox *buildItemPanel();
    QHBoxLayout *buildLowLevelRow(QWidget *panel);
    QFrame *buildVendorFrame(QWidget *panel);
    QVBoxLayout *buildPictureSide();
};

} // namespace stockora
