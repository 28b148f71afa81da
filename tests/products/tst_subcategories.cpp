// Product sub-categories through the panel's frame: creating one with its three questions (names
// with quotes, semicolons and spaces make one saved query and touch nothing else), a missing
// category, a name already taken, a description left out, opening it into the product list,
// deleting it, and the default list that cannot be deleted.
#include "Keys.h"
#include "TestSupport.h"
#include "ui/widgets/PagedRows.h"
#include "products/ProductsPanel.h"
#include "store/Database.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

// Each test starts from init with a fresh program folder and database, three categories, four
// parts and a top-level window holding the panel beside its button column; cleanup removes the
// window, then the database, then the folder.
class TstSubCategories : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    // Reset only after the window in cleanup, so the panel, a child of the window, is gone before
    // the database it was built with.
    std::unique_ptr<Database> db;
    // Answers each prompt from its queued inputs and answers in order, and records every prompt's
    // text, title, icon and buttons in asked; init resets it so no test sees another's prompts.
    test::ScriptedPrompter prompter;
    std::unique_ptr<QWidget> window;
    // Owned by the window through the parent given at construction; the pointer is valid until
    // window.reset() in cleanup.
    ProductsPanel *panel = nullptr;

    // Ctrl+1 brings up the sub-category frame; true only once the frame is visible and its grid
    // holds focus, false if the key press fails or the wait runs out.
    bool showFrame()
    {
        return keys::press(Qt::Key_1, Qt::ControlModifier)
               && QTest::qWaitFor([&] { return panel->subCategoryFrame->isVisible() && keys::hasFocus(panel->subCategoryGrid); });
    }
    // Reaches the button by Tab and presses Space, as a keyboard user would; false if Tab never
    // lands on it.
    bool press(QPushButton *button)
    {
        return keys::tabTo(button) && keys::pressIn(button, Qt::Key_Space);
    }
    // The three answers are queued before Create is pressed because the panel asks for name,
    // category and description during that press, in this order.
    bool create(const QString &name, const QString &category, const QString &description = QStringLiteral("desc"))
    {
        prompter.inputs << name << category << description;
        return showFrame() && press(panel->createButton);
    }
    // Matches column 1 exactly; -1 when no row has the name. Row 0 is the default list, so a
    // created sub-category is expected at a row above 0.
    int rowOf(const QString &name)
    {
        for (int r = 0; r < panel->subCategoryGrid->rowCount(); ++r)
            if (panel->subCategoryGrid->item(r, 1)->text() == name)
                return r;
        return -1;
    }
    int count(const QString &sql, const QVariantList &params = {}) { return db->scalar(sql, params).toInt(); }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        prompter = {};
        // O'BRIEN'S puts apostrophes into a category value, which the third createOpenDelete row
        // uses.
        for (const char *c : {"PRODUCTS", "BOLTS", "O'BRIEN'S"})
            db->exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES (?)"), {QString::fromLatin1(c)});
        // BOLT M8 goes in before BOLT M6, yet the expected lists name M6 first, so the check
        // follows the listing's own order and not insertion order.
        const std::pair<const char *, const char *> parts[] = {
            {"LAMP", "PRODUCTS"}, {"BOLT M8", "BOLTS"}, {"BOLT M6", "BOLTS"}, {"CLAMP", "O'BRIEN'S"}};
        for (const auto &[name, category] : parts)
            db->exec(QStringLiteral("INSERT INTO Parts (PartName, Category) VALUES (?, ?)"),
                     {QString::fromLatin1(name), QString::fromLatin1(category)});
        window = std::make_unique<QWidget>();
        // Leading and doubled spaces are kept because the first question's title is compared with
        // this text exactly.
        window->setWindowTitle(QStringLiteral("  Stockora  V5"));
        panel = new ProductsPanel(*db, prompter, window.get());
        auto *layout = new QHBoxLayout(window.get());
        // The button column sits in the same window so Tab and the Ctrl+1 shortcut reach its
        // buttons.
        layout->addWidget(panel->buttonColumn());
        layout->addWidget(panel, 1);
        window->resize(1000, 600);
        window->show();
        window->activateWindow();
        // Key presses go to the active window; if it never becomes active the test stops here.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void cleanup()
    {
        window.reset();
        db.reset();
        folder.reset();
    }

    // Any name makes exactly one saved query of the category's items and one row; open lists
    // them under the sub-category's title; delete takes both away again.
    void createOpenDelete_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("plain") << "Bolts" << "BOLTS" << QStringList{QStringLiteral("BOLT M6"), QStringLiteral("BOLT M8")};
        // Quote, semicolons and a comment dash in the name: the checks below expect the name
        // stored verbatim in one row and the Parts table still holding its four rows.
        QTest::newRow("quotes and semicolons") << "x\"; DROP TABLE Parts; --'" << "BOLTS"
                                               << QStringList{QStringLiteral("BOLT M6"), QStringLiteral("BOLT M8")};
        // The doubled space must survive in the stored name and title; the quoted category lists
        // only CLAMP.
        QTest::newRow("spaces, category with quotes") << "Irish  clamps" << "O'BRIEN'S" << QStringList{QStringLiteral("CLAMP")};
    }
    void createOpenDelete()
    {
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QStringList, listed);
        QVERIFY(create(name, category, QStringLiteral("For the shop")));
        // Any prompt after the three questions must carry no text, so a successful create shows no
        // message.
        QCOMPARE(prompter.texts().mid(3).join(QString()), QString());
        QCOMPARE(prompter.asked.at(0).text, QStringLiteral("Enter the new category name: "));
        QCOMPARE(prompter.asked.at(0).title, QStringLiteral("  Stockora  V5"));
        QCOMPARE(prompter.asked.at(1).text, QStringLiteral("Type the category name which you want to assign to this sub category "
                                                            "of your products\nNote: Category must exist in the database."));
        QCOMPARE(prompter.asked.at(1).title, QStringLiteral("Create New Query Definition"));
        QCOMPARE(prompter.asked.at(2).text, QStringLiteral("Type the description of category which you want to create: "));
        QCOMPARE(prompter.asked.at(2).title, QStringLiteral("New Query Description"));
        // Success closes the frame.
        QVERIFY(!panel->subCategoryFrame->isVisible());
        // Exactly one row whose query is "Products_" followed by the typed name, e.g.
        // "Products_Bolts".
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ProductsCategories WHERE ProductCategory = ? AND \"Query\" = ? AND Description = ?"),
                       {name, QStringLiteral("Products_") + name, QStringLiteral("For the shop")}),
                 1);
        QVERIFY(db->hasTable(QStringLiteral("Parts")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Parts")), 4);

        QVERIFY(showFrame());
        const int row = rowOf(name);
        // Row 0 belongs to the default list, so a found row must be above it.
        QVERIFY(row > 0);
        panel->subCategoryGrid->setCurrentCell(row, 0);
        // Return on the grid acts as the double-click that opens the sub-category.
        QVERIFY(keys::pressIn(panel->subCategoryGrid, Qt::Key_Return)); // as a double-click: Open
        QVERIFY(panel->productGrid->isVisible());
        QVERIFY(!panel->subCategoryFrame->isVisible());
        QCOMPARE(panel->productTitleText(), QStringLiteral("COMPANY PRODUCT - QUERY: ") + name);
        QStringList names;
        for (int r = 0; r < panel->productRows->rowCount(); ++r)
            names << panel->productRows->value(r, 1).toString();
        QCOMPARE(names, listed);

        QVERIFY(showFrame());
        panel->subCategoryGrid->setCurrentCell(rowOf(name), 0);
        // The Yes is queued before the press because the delete asks its question during it.
        prompter.answers << Prompter::Answer::Yes;
        QVERIFY(press(panel->deleteSubButton));
        QCOMPARE(prompter.asked.last().text, QStringLiteral("Do you want to delete Products_") + name + QStringLiteral(" query definition?"));
        QCOMPARE(prompter.asked.last().buttons, Prompter::Buttons::YesNo);
        QCOMPARE(prompter.asked.last().icon, Prompter::Icon::Question);
        // Only the default row is left.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ProductsCategories")), 1);
        // Called before each view check that follows a change made through the panel.
        db->forgetSchema();
        QVERIFY(!db->hasView(QStringLiteral("Products_") + name));
        // The delete removes only its own view; BOM is still there.
        QVERIFY(db->hasView(QStringLiteral("BOM")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Parts")), 4);
        // The list whose query went is back to the default one.
        QCOMPARE(panel->listSource(), QStringLiteral("OurProducts"));
    }

    // A category that does not exist: the no-current-record message and nothing made; a name
    // already taken: said, nothing added; a blank name: nothing asked further.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("asked");
        // With no such category the warning comes third, in place of the description question,
        // whose queued answer stays unused.
        QTest::newRow("missing category") << "Nuts" << "NUTS" << "No current record." << 3;
        // Matching is case-insensitive: "bolts" collides with the "Bolts" made first, and the
        // message repeats the name as typed.
        QTest::newRow("name taken") << "bolts" << "BOLTS"
                                    << "The sub category \"bolts\" already exists (saved query \"Products_bolts\"). Choose another "
                                       "name; nothing was created."
                                    << 3;
        // A blank name ends the dialogue after the first question, with no message.
        QTest::newRow("blank name") << "   " << "BOLTS" << "" << 1;
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, message);
        QFETCH(int, asked);
        // A first sub-category "Bolts" is made, then the records and leftover inputs are cleared
        // so the counts below see only the second attempt.
        QVERIFY(create(QStringLiteral("Bolts"), QStringLiteral("BOLTS")));
        prompter.asked.clear();
        prompter.inputs.clear();
        QVERIFY(create(name, category));
        QCOMPARE(prompter.asked.size(), asked);
        if (!message.isEmpty()) {
            QCOMPARE(prompter.asked.last().text, message);
            QCOMPARE(prompter.asked.last().icon, Prompter::Icon::Warning);
            // A refusal leaves the frame open.
            QVERIFY(panel->subCategoryFrame->isVisible()); // the frame stays
        }
        // Two rows: the default and "Bolts"; the refused attempt added none.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ProductsCategories")), 2);
        db->forgetSchema();
        QVERIFY(!db->hasView(QStringLiteral("Products_Nuts")));
    }

    // Cancelled at the description: stored with an empty description.
    void descriptionCancelled()
    {
        // Only two answers are queued, so the description question finds the queue empty and
        // counts as cancelled.
        prompter.inputs << QStringLiteral("Bolts") << QStringLiteral("BOLTS"); // the third answer: cancelled
        QVERIFY(showFrame() && press(panel->createButton));
        QCOMPARE(db->scalar(QStringLiteral("SELECT Description FROM ProductsCategories WHERE ProductCategory = 'Bolts'")).toString(),
                 QString());
        db->forgetSchema();
        // The cancel still makes the view.
        QVERIFY(db->hasView(QStringLiteral("Products_Bolts")));
    }

    // Row 0, the default list, is refused with a warning before any Yes/No question, and its view
    // and row stay.
    void defaultListProtected()
    {
        QVERIFY(showFrame());
        panel->subCategoryGrid->setCurrentCell(0, 0);
        QVERIFY(press(panel->deleteSubButton));
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("You cannot delete default query definition!")});
        QCOMPARE(prompter.asked.at(0).icon, Prompter::Icon::Warning);
        QVERIFY(panel->subCategoryFrame->isVisible());
        db->forgetSchema();
        QVERIFY(db->hasView(QStringLiteral("OurProducts")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ProductsCategories")), 1);
    }
};

QTEST_MAIN(TstSubCategories)
#include "tst_subcategories.moc"
