// The products panel through real keys: the line editor's cases (one line per product and
// part, Add takes the picked item's vendor price, Remove keeps the line's, 0 removes a listed
// line, an empty or non-numeric quantity writes nothing), deleting a product, editing a product
// row with a typed comma, the bill of materials read by the product whatever the shared row
// says, and "Edit Part" outside the bill of materials.
#include "Keys.h"
#include "TestSupport.h"
#include "ui/widgets/PagedRows.h"
#include "products/ProductsPanel.h"
#include "store/Database.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

class TstProductsPanel : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    test::ScriptedPrompter prompter;
    std::unique_ptr<QWidget> window;
    ProductsPanel *panel = nullptr;
    qint64 lamp = 0, chair = 0, bolt = 0, nut = 0;

    qint64 part(const QString &name, const QString &category, double vendorPrice)
    {
        return db->insert(QStringLiteral("INSERT INTO Parts (PartName, Category, VendorPrice, UnitPrice, InStock) VALUES (?, ?, ?, 10, 5)"),
                          {name, category, vendorPrice}, QStringLiteral("PartID"));
    }
    void line(qint64 product, qint64 component, const QString &name, double qty, double price)
    {
        db->exec(QStringLiteral("INSERT INTO Components (ProductID, PartID, PartName, Qty, VendorUnitPrice) VALUES (?, ?, ?, ?, ?)"),
                 {product, component, name, qty, price});
    }
    // (PartID, Qty, VendorUnitPrice) of a product's lines in part order.
    QList<QVariantList> lines(qint64 product)
    {
        QSqlQuery q = db->exec(QStringLiteral("SELECT PartID, Qty, VendorUnitPrice FROM Components WHERE ProductID = ? ORDER BY PartID"), {product});
        QList<QVariantList> out;
        while (q.next())
            out << QVariantList{q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble()};
        return out;
    }
    bool pressButton(int n) // Ctrl+n: the panel's n-th button
    {
        return keys::press(Qt::Key(Qt::Key_0 + n), Qt::ControlModifier);
    }
    // The product list (Ctrl+1, Return on the default row) with the cursor on `name`.
    bool openProducts(const QString &name)
    {
        if (!pressButton(1))
            return false;
        if (!QTest::qWaitFor([&] { return panel->subCategoryFrame->isVisible() && keys::hasFocus(panel->subCategoryGrid); }))
            return false;
        if (!keys::pressIn(panel->subCategoryGrid, Qt::Key_Return))
            return false;
        if (!panel->productGrid->isVisible())
            return false;
        for (int r = 0; r < panel->productRows->rowCount(); ++r)
            if (panel->productRows->value(r, 1).toString() == name) {
                panel->productGrid->setCurrentIndex(panel->productRows->index(r, 1));
                return keys::hasFocus(panel->productGrid);
            }
        return false;
    }
    bool showBom(const QString &product)
    {
        return openProducts(product) && pressButton(4)
               && QTest::qWaitFor([&] { return panel->bomGrid->isVisible() && keys::hasFocus(panel->bomGrid); });
    }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        prompter = {};
        db->exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES ('PRODUCTS')"));
        db->exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES ('BOLTS')"));
        lamp = part(QStringLiteral("LAMP"), QStringLiteral("PRODUCTS"), 0);
        chair = part(QStringLiteral("CHAIR"), QStringLiteral("PRODUCTS"), 0);
        bolt = part(QStringLiteral("BOLT M8"), QStringLiteral("BOLTS"), 2.5);
        nut = part(QStringLiteral("NUT M8"), QStringLiteral("BOLTS"), 0.75);

        window = std::make_unique<QWidget>();
        panel = new ProductsPanel(*db, prompter, window.get());
        auto *layout = new QHBoxLayout(window.get());
        layout->addWidget(panel->buttonColumn());
        layout->addWidget(panel, 1);
        window->resize(1000, 600);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup()
    {
        window.reset();
        db.reset();
        folder.reset();
    }

    void buttonsAreAsCaptioned()
    {
        QCOMPARE(panel->productsButton->text(), QStringLiteral("PRODUCTS  >"));
        QCOMPARE(panel->updateButton->text(), QStringLiteral("UPDATE       >"));
        QCOMPARE(panel->deleteButton->text(), QStringLiteral("DELETE       >"));
        QCOMPARE(panel->bomButton->text(), QStringLiteral("BOM             >"));
        QCOMPARE(panel->addPartButton->text(), QStringLiteral("ADD Part      >"));
        QCOMPARE(panel->editPartButton->text(), QStringLiteral("Edit Part        >"));
    }

    // OK of the line editor, from the part list (Add) or from a bill-of-materials line (Remove).
    void lineEditor_data()
    {
        QTest::addColumn<bool>("add");          // picked from the part list, else "Edit Part" on the line
        QTest::addColumn<bool>("listed");       // BOLT M8 is already a line (qty 1 at 1.00)
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QList<QVariantList>>("expected"); // LAMP's lines afterwards
        QTest::addColumn<bool>("editorOpen");
        QTest::addColumn<int>("messages");
        const QVariantList nutLine{nut, 2.0, 0.75};
        QTest::newRow("add a new part") << true << false << "3" << QList<QVariantList>{{bolt, 3.0, 2.5}, nutLine} << false << 0;
        QTest::newRow("add a listed part: quantity and today's vendor price") << true << true << "4"
                                                                               << QList<QVariantList>{{bolt, 4.0, 2.5}, nutLine} << false << 0;
        QTest::newRow("remove mode: only the quantity") << false << true << "7" << QList<QVariantList>{{bolt, 7.0, 1.0}, nutLine} << false << 0;
        QTest::newRow("0 on a listed line removes it") << false << true << "0" << QList<QVariantList>{nutLine} << false << 0;
        QTest::newRow("0 on an unlisted part adds it") << true << false << "0" << QList<QVariantList>{{bolt, 0.0, 2.5}, nutLine} << false << 0;
        QTest::newRow("a comma is the point") << true << false << "2,5" << QList<QVariantList>{{bolt, 2.5, 2.5}, nutLine} << false << 0;
        QTest::newRow("empty quantity: nothing, editor stays") << false << true << "" << QList<QVariantList>{{bolt, 1.0, 1.0}, nutLine} << true << 0;
        QTest::newRow("no number: refused, editor stays") << true << true << "ten" << QList<QVariantList>{{bolt, 1.0, 1.0}, nutLine} << true << 1;
    }
    void lineEditor()
    {
        QFETCH(bool, add);
        QFETCH(bool, listed);
        QFETCH(QString, quantity);
        QFETCH(QList<QVariantList>, expected);
        QFETCH(bool, editorOpen);
        QFETCH(int, messages);
        if (listed)
            line(lamp, bolt, QStringLiteral("BOLT M8"), 1, 1.0);
        line(lamp, nut, QStringLiteral("NUT M8"), 2, 0.75);
        QVERIFY(showBom(QStringLiteral("LAMP")));
        QCOMPARE(panel->bomTitleText(), QStringLiteral("Bill of materiel for   PRODUCT: LAMP"));
        QCOMPARE(panel->productIdBox->text(), QString::number(lamp));
        if (add) {
            QVERIFY(pressButton(5));
            QTRY_VERIFY(keys::hasFocus(panel->categoryChooser));
            QVERIFY(panel->partGrid->isVisible());
            QVERIFY(!panel->bomGrid->isVisible());
            // The chooser is a list: a letter picks the category.
            QVERIFY(keys::pressIn(panel->categoryChooser, Qt::Key_B));
            QTRY_VERIFY(keys::hasFocus(panel->partGrid));
            QCOMPARE(panel->partRows->value(0, 1).toString(), QStringLiteral("BOLT M8"));
            QVERIFY(keys::pressIn(panel->partGrid, Qt::Key_Return)); // as a double-click
            QCOMPARE(panel->lineEditorCaption(), QStringLiteral("ADD"));
        } else {
            panel->bomGrid->setCurrentCell(0, 0); // BOLT M8's line
            QVERIFY(pressButton(6));
            QTRY_VERIFY(panel->lineEditorShown());
            QCOMPARE(panel->lineEditorCaption(), QStringLiteral("REMOVE"));
            QCOMPARE(panel->quantityBox->text(), QStringLiteral("1"));
        }
        QCOMPARE(panel->partIdBox->text(), QString::number(bolt));
        QVERIFY(keys::hasFocus(panel->quantityBox));
        if (quantity.isEmpty())
            QVERIFY(keys::pressIn(panel->quantityBox, Qt::Key_Delete)); // the selected text goes
        else
            QVERIFY(keys::typeIn(panel->quantityBox, quantity)); // types over the selected text
        QVERIFY(keys::pressIn(panel->quantityBox, Qt::Key_Return));
        QCOMPARE(lines(lamp), expected);
        QCOMPARE(panel->lineEditorShown(), editorOpen);
        QCOMPARE(prompter.asked.size(), messages);
        if (!editorOpen) {
            QVERIFY(panel->bomGrid->isVisible());
            QCOMPARE(panel->bomGrid->rowCount(), int(expected.size()));
            QCOMPARE(panel->bomButton->property("markColour").toString(), QColor(255, 255, 192).name());
            QVERIFY(keys::hasFocus(panel->bomGrid));
        } else {
            QVERIFY(keys::hasFocus(panel->quantityBox));
        }
    }

    // Cancel (Esc) writes nothing and goes back to the bill of materials.
    void cancelWritesNothing()
    {
        line(lamp, bolt, QStringLiteral("BOLT M8"), 1, 1.0);
        QVERIFY(showBom(QStringLiteral("LAMP")));
        QVERIFY(pressButton(6));
        QTRY_VERIFY(keys::hasFocus(panel->quantityBox));
        QVERIFY(keys::typeIn(panel->quantityBox, QStringLiteral("9")));
        QVERIFY(keys::pressIn(panel->quantityBox, Qt::Key_Escape));
        QVERIFY(!panel->lineEditorShown());
        QCOMPARE(lines(lamp), (QList<QVariantList>{{bolt, 1.0, 1.0}}));
    }

    // "Edit Part" does nothing while the product list (or the part list) shows.
    void editPartOutsideBom()
    {
        line(lamp, bolt, QStringLiteral("BOLT M8"), 1, 1.0);
        QVERIFY(openProducts(QStringLiteral("LAMP")));
        QSignalSpy clicked(panel->editPartButton, &QPushButton::clicked);
        QVERIFY(pressButton(6));
        QTRY_COMPARE(clicked.count(), 1); // the button's click lands a moment after the key
        QVERIFY(!panel->lineEditorShown());
        QVERIFY(panel->productGrid->isVisible());
    }

    // The lines are the product's own, though another workstation's click moved the shared row;
    // the shared row is written for the peers that read it.
    void bomReadsTheProduct()
    {
        line(lamp, bolt, QStringLiteral("BOLT M8"), 1, 1.0);
        line(chair, nut, QStringLiteral("NUT M8"), 4, 0.75);
        QVERIFY(showBom(QStringLiteral("LAMP")));
        QCOMPARE(db->scalar(QStringLiteral("SELECT F10 FROM Init")).toLongLong(), lamp);
        db->exec(QStringLiteral("UPDATE Init SET F10 = ?"), {chair}); // another workstation
        QVERIFY(pressButton(6));
        QTRY_VERIFY(keys::hasFocus(panel->quantityBox));
        QVERIFY(keys::typeIn(panel->quantityBox, QStringLiteral("3")));
        QVERIFY(keys::pressIn(panel->quantityBox, Qt::Key_Return));
        QCOMPARE(panel->bomGrid->rowCount(), 1);
        QCOMPARE(panel->bomGrid->item(0, 2)->text(), QStringLiteral("BOLT M8"));
        QCOMPARE(lines(lamp), (QList<QVariantList>{{bolt, 3.0, 1.0}}));
        QCOMPARE(lines(chair), (QList<QVariantList>{{nut, 4.0, 0.75}}));
    }

    // DELETE: the question, then the product's item row and its own lines together; lines
    // of other products that list it stay. Cancel keeps everything.
    void deleteProduct_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void deleteProduct()
    {
        QFETCH(bool, confirm);
        line(lamp, bolt, QStringLiteral("BOLT M8"), 1, 1.0);
        line(lamp, nut, QStringLiteral("NUT M8"), 2, 0.75);
        line(chair, lamp, QStringLiteral("LAMP"), 1, 0);
        QVERIFY(openProducts(QStringLiteral("LAMP")));
        prompter.answers << (confirm ? Prompter::Answer::Ok : Prompter::Answer::Cancel);
        QVERIFY(pressButton(3));
        QTRY_COMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked.at(0).text, QStringLiteral("Do you want to delete the Product nr.:%1").arg(lamp));
        QCOMPARE(prompter.asked.at(0).buttons, Prompter::Buttons::OkCancel);
        QCOMPARE(prompter.asked.at(0).icon, Prompter::Icon::None);
        const bool gone = !db->scalar(QStringLiteral("SELECT 1 FROM Parts WHERE PartID = ?"), {lamp}).isValid();
        QCOMPARE(gone, confirm);
        QCOMPARE(lines(lamp).size(), confirm ? 0 : 2);
        QCOMPARE(lines(chair).size(), 1);
        QCOMPARE(panel->productRows->rowCount(), confirm ? 1 : 2);
    }

    // A typed comma is the point; UPDATE writes the row; text where a number belongs is refused.
    void editProductRow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("messages");
        QTest::newRow("comma") << "12,75" << 12.75 << 0;
        QTest::newRow("no number") << "lots" << 10.0 << 1;
    }
    void editProductRow()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(int, messages);
        QVERIFY(openProducts(QStringLiteral("LAMP")));
        const int row = panel->productGrid->currentIndex().row();
        panel->productGrid->setCurrentIndex(panel->productRows->index(row, 7)); // UnitPrice
        QVERIFY(keys::typeIn(panel->productGrid, typed)); // a key starts editing the cell
        QVERIFY(keys::press(Qt::Key_Return));
        QSignalSpy clicked(panel->updateButton, &QPushButton::clicked);
        QVERIFY(pressButton(2));
        QTRY_COMPARE(clicked.count(), 1);
        QCOMPARE(prompter.asked.size(), messages);
        QCOMPARE(db->scalar(QStringLiteral("SELECT UnitPrice FROM Parts WHERE PartID = ?"), {lamp}).toDouble(), stored);
    }
};

QTEST_MAIN(TstProductsPanel)
#include "tst_productspanel.moc"
