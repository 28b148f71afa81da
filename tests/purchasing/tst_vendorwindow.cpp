// The vendor window and the vendor card through real keys and clicks: what the window shows
// when it opens, the Enter walk and its colours, the typing rules, adding, correcting,
// deleting, choosing the current item's vendor, printing, help and closing.
#include "Keys.h"
#include "RecordingPrintSurface.h"
#include "TestSupport.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Settings.h"
#include "purchasing/VendorCard.h"
#include "purchasing/VendorWindow.h"
#include "purchasing/Vendors.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;
using Answer = Prompter::Answer;
namespace F = VendorsField;

// Registers Prompter::Answer with the meta-type system so it can serve as a QTest data column in
// deleteAsksFirst_data.
Q_DECLARE_METATYPE(stockora::Prompter::Answer)

class TstVendorWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> folder;
    // Opened fresh by init on the fixture's database file and shared by the window, the card and
    // every SQL check in the tests.
    std::unique_ptr<Database> db;
    // Record set over Parts that open() points at the BOLT row, or at no row, and hands to the
    // window as its current item.
    std::unique_ptr<RecordSet> item;
    // Records each message the window asks for in `asked` and gives back answers queued in
    // `answers`; the tests read both.
    std::unique_ptr<test::ScriptedPrompter> prompter;
    // Collects every document the window prints so the sheet's text can be inspected without a
    // printer.
    std::unique_ptr<test::RecordingPrintSurface> printer;
    // Reset in init and given a company name that the printed sheet must show.
    AppConfig config;
    // Reset in init; its two names label the tax rows and appear on the printed sheet.
    TaxConfig taxes;

    // Only the prompter and the print surface are supplied; the three middle slots are null, so
    // the window gets nothing for them.
    Services services() { return {prompter.get(), nullptr, nullptr, nullptr, printer.get()}; }

    // Every vendor added here gets Prov 'QC', TPS 5 and TVQ 9.975, which is why opening shows
    // "9.975" in the second rate box.
    qint64 addVendor(const QString &name, const QString &city = {})
    {
        // The name and city bind to the two placeholders in order; an omitted city binds as an
        // empty string.
        db->exec(QStringLiteral("INSERT INTO Vendors (Name, City, Prov, TPS, TVQ) VALUES (?, ?, 'QC', 5, 9.975)"),
                 {name, city});
        // Reading max(VendID) right after the insert yields the new row's ID, because no other row
        // is added between the two statements.
        return db->scalar(QStringLiteral("SELECT max(VendID) FROM Vendors")).toLongLong();
    }
    // Takes the column name as raw SQL through arg() and binds only the vendor name.
    QVariant vendorField(const QString &field, const QString &name)
    {
        // When names repeat, ORDER BY VendID puts the earliest-added row first.
        return db->scalar(QStringLiteral("SELECT %1 FROM Vendors WHERE Name = ? ORDER BY VendID").arg(field), {name});
    }
    QVariant itemField(const QString &field)
    {
        // Always reads the BOLT row that init seeds, whatever item the window was given.
        return db->scalar(QStringLiteral("SELECT %1 FROM Parts WHERE PartName = 'BOLT'").arg(field));
    }
    // Counts every vendor row, including ones with an empty name that the list leaves out.
    int vendorCount() { return db->scalar(QStringLiteral("SELECT count(*) FROM Vendors")).toInt(); }

    // A shown, active window; it deletes itself when it closes.
    QPointer<VendorWindow> open(bool withItem = true)
    {
        // "NO SUCH ITEM" matches no Parts row, because init seeds only BOLT, so the window
        // receives an item with no current record.
        item->open(QStringLiteral("select * from Parts where PartName = ?"),
                   {withItem ? QStringLiteral("BOLT") : QStringLiteral("NO SUCH ITEM")});
        // The QPointer turns null when the window deletes itself, which the closing tests wait for
        // with QTRY_VERIFY(w.isNull()).
        QPointer<VendorWindow> w = new VendorWindow(*db, services(), config, taxes, item.get());
        w->show();
        // Activation gives the window keyboard focus; without it, the key presses in the tests
        // would land elsewhere.
        w->activateWindow();
        // A failure here only warns, so the test goes on and fails later at its first focus or key
        // check.
        if (!QTest::qWaitForWindowActive(w))
            qWarning("vendor window not active");
        return w;
    }
    // A real mouse click, so the button's clicked handling runs just as it would for a user.
    static void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Clicks the item's centre in viewport coordinates, because visualItemRect is relative to the
    // list's viewport and not to the list itself.
    static void clickName(QListWidget *list, const QString &name)
    {
        const auto found = list->findItems(name, Qt::MatchExactly);
        // QVERIFY2 records the failure, naming the missing entry, and returns only from this
        // helper.
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    // Returns the texts in display order, so comparing the result checks the sort order as well as
    // the contents.
    static QStringList listed(const QListWidget *list)
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    // The colour the box is painted with, read from the screen image away from its text.
    static QColor painted(QWidget *w)
    {
        // grab() renders the widget into a pixmap, including the stylesheet colour applied at that
        // moment.
        const QImage image = w->grab().toImage();
        return image.pixelColor(image.width() - 6, image.height() / 2);
    }

private slots:
    // Runs before each test function, so each test starts from a new folder, database, prompter
    // and printer.
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        // Opens the database file that the fixture places in its program folder.
        db->open(folder->database());
        item = std::make_unique<RecordSet>(db.get());
        prompter = std::make_unique<test::ScriptedPrompter>();
        printer = std::make_unique<test::RecordingPrintSurface>();
        config = AppConfig();
        // printUsesTheBoxes expects this name on the printed sheet.
        config.companyName = QStringLiteral("Rivet Works");
        taxes = TaxConfig();
        // These names become the labels of the two rate rows ("GST", "QST") and the "GST No#:"
        // line on the sheet.
        taxes.name1 = QStringLiteral("GST");
        taxes.name2 = QStringLiteral("QST");
        // The item starts with vendor OLD at 4.25 and catalog OLD-1; tests check that this stays
        // unchanged whenever nothing is selected.
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, Vendor, VendorPrice, CatalogNo) VALUES ('BOLT', 'OLD', 4.25, 'OLD-1')"));
        // Three quote slots for BOLT. Acme sits in slot 3 (3.5, AC-33), and Bolt Depot is in none,
        // which drives the two outcomes of selectChoosesForItem.
        db->exec(QStringLiteral("INSERT INTO bestprice (Part, vendor1, Price1, Catalog1, vendor2, Price2, Catalog2, vendor3, Price3, Catalog3) "
                                "VALUES ('BOLT', 'Zeta Tools', 7, 'Z-7', 'OLD', 4.25, 'OLD-1', 'Acme', 3.5, 'AC-33')"));
    }
    // Runs after each test function. It deletes any vendor window or card still open, then tears
    // down in dependency order.
    void cleanup()
    {
        // Windows that closed themselves are no longer top-level widgets, so only the leftovers
        // are deleted here.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<VendorWindow *>(w) || qobject_cast<VendorCard *>(w))
                delete w;
        // The record set was built over db.get(), so it must go before the database, and the
        // database before the folder that holds its file.
        item.reset();
        db.reset();
        folder.reset();
    }

    // ---- opening ----------------------------------------------------------------------

    // The caption, the labels in field order (tax rows named by the configuration), the
    // frames, the first vendor in table order shown, the sorted list, a locked name box.
    void opensWithListAndFirstVendor()
    {
        // Zeta Tools is inserted first, so it is first in table order and is the vendor shown on
        // opening.
        addVendor(QStringLiteral("Zeta Tools"), QStringLiteral("Laval"));
        // The lowercase name is listed first: a case-insensitive sort gives acme, Bolt Depot, Zeta
        // Tools, whereas a plain code-point sort would put it last.
        addVendor(QStringLiteral("acme"), QStringLiteral("Quebec"));
        // A row with an empty name, which the list is expected to leave out.
        db->exec(QStringLiteral("INSERT INTO Vendors (Name) VALUES ('')"));
        addVendor(QStringLiteral("Bolt Depot"));
        auto w = open();
        // The expected caption begins with six spaces.
        QCOMPARE(w->windowTitle(), QStringLiteral("      VENDOR"));
        QCOMPARE(listed(w->list()), (QStringList{"acme", "Bolt Depot", "Zeta Tools"}));
        QCOMPARE(w->box(F::Name)->text(), QStringLiteral("Zeta Tools"));
        QCOMPARE(w->box(F::City)->text(), QStringLiteral("Laval"));
        QCOMPARE(w->box(F::TVQ)->text(), QStringLiteral("9.975"));
        // The ID box shows the vendor's ID but is disabled, so the ID cannot be typed over.
        QVERIFY(!w->box(F::VendID)->text().isEmpty());
        QVERIFY(!w->box(F::VendID)->isEnabled());
        QVERIFY(w->box(F::Name)->isReadOnly());
        QVERIFY(!w->isAdding());

        // Indexed by field position. The empty string holds the place of the name box, which has
        // no label, and GST and QST come from the tax names set in init.
        const QStringList labels{"Vendor ID", "", "Address", "City", "Province", "Country", "ZIP", "Contact Name",
                                 "Phone", "Fax", "E-Mail", "Web", "No#", "GST", "No#", "QST", "ACCOUNT No#",
                                 "CUSTOMER No:", "ACCESS ID:", "WEB ID:"};
        for (int p = 0; p <= F::WebID; ++p) {
            if (p == F::Name) {
                // With no label to name it, the name box must carry an accessible name of its own.
                QVERIFY(!w->label(p));
                QVERIFY(!w->box(p)->accessibleName().isEmpty());
                continue;
            }
            QCOMPARE(w->label(p)->text(), labels[p]);
            // Each label's buddy is its own box, so the label and the box stay paired field by
            // field.
            QCOMPARE(w->label(p)->buddy(), w->box(p));
        }
        // The tax frame must contain TPSno through TVQ, and the account frame Account through
        // WebID.
        for (int p = F::TPSno; p <= F::TVQ; ++p)
            QVERIFY(w->taxFrame()->isAncestorOf(w->box(p)));
        for (int p = F::Account; p <= F::WebID; ++p)
            QVERIFY(w->accountFrame()->isAncestorOf(w->box(p)));
        // Checks the fields just outside each range, so neither frame takes in a neighbouring box.
        QVERIFY(!w->taxFrame()->isAncestorOf(w->box(F::Web)) && !w->accountFrame()->isAncestorOf(w->box(F::TVQ)));
        // The frame colours are checked as text in the stylesheet, not as painted pixels.
        QVERIFY(w->taxFrame()->styleSheet().contains(QStringLiteral("rgb(255, 0, 0)")));
        QVERIFY(w->accountFrame()->styleSheet().contains(QStringLiteral("rgb(0, 255, 0)")));
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0, 0, 192));

        // Buttons and tooltips are parallel lists matched by index, so adding a button means
        // adding to both in the same place.
        const QList<QPair<QPushButton *, QString>> buttons{
            {w->deleteButton(), "DELETE"}, {w->addButton(), "Add"},       {w->editButton(), "EDIT"},
            {w->updateButton(), "Update"}, {w->printButton(), "Print"},   {w->cancelButton(), "Cancel"},
            {w->selectButton(), "Select"}, {w->helpButton(), "?"}};
        const QStringList tips{"DELETE RECORD", "ADD NEW", "Edit", "UPDATE", "Print Vendor data", "CANCEL", "SELECT", "Help"};
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons[i].first->text(), buttons[i].second);
            QCOMPARE(buttons[i].first->toolTip(), tips[i]);
        }
    }

    // Without a current item "Select" is disabled and says why; the rest still works.
    void withoutItemSelectIsDisabled()
    {
        // A single vendor, so the window has something shown while the item is absent.
        addVendor(QStringLiteral("Acme"));
        auto w = open(false);
        QVERIFY(!w->selectButton()->isEnabled());
        QCOMPARE(w->selectButton()->toolTip(), QStringLiteral("Vendor (PLEASE SELECT THE PRODUCT)"));
        // Enter in the list would select: with no item it does nothing.
        QVERIFY(keys::clickInto(w->list()));
        QVERIFY(keys::press(Qt::Key_Return));
        QVERIFY(w && w->isVisible());
        // Adding still works without an item and puts the keyboard focus in the name box.
        click(w->addButton());
        QCOMPARE(keys::target(), static_cast<QWidget *>(w->box(F::Name)));
        QVERIFY(keys::type(QStringLiteral("Bolt Depot")));
        click(w->updateButton());
        QCOMPARE(listed(w->list()), (QStringList{"Acme", "Bolt Depot"}));
        // Saving a vendor with no item leaves the BOLT row's vendor as it was.
        QCOMPARE(itemField(QStringLiteral("Vendor")).toString(), QStringLiteral("OLD"));
    }

    // ---- keys and typing ----------------------------------------------------------------

    // Enter walks the boxes in field order and then to "Update", marking the box left light
    // cyan, the box reached light yellow and "Update" red; "Update" takes the red away.
    void enterWalksTheBoxes()
    {
        // Records the default look of "Update" so the test can check that the red cue is removed
        // afterwards.
        addVendor(QStringLiteral("Acme"));
        auto w = open();
        QVERIFY(!w->updateCueShown());
        const QColor before = painted(w->updateButton());
        QVERIFY(keys::clickInto(w->box(F::Name)));
        // Eighteen presses, from Name to WebID. For example, the first moves from Name to Address,
        // leaving Name cyan and Address yellow.
        for (int p = F::Name; p < F::WebID; ++p) {
            QVERIFY(keys::press(Qt::Key_Return));
            QCOMPARE(QApplication::focusWidget(), w->box(p + 1));
            QCOMPARE(painted(w->box(p)), QColor(192, 255, 255));
            QCOMPARE(painted(w->box(p + 1)), QColor(255, 255, 192));
        }
        // The cue appears once WebID is reached, before Enter is pressed there.
        QVERIFY(w->updateCueShown());
        const QColor red = painted(w->updateButton());
        // Accepts any strongly red pixel rather than one exact colour, because the sample falls on
        // the button's styled surface.
        QVERIFY2(red.red() > 200 && red.red() - red.green() > 100 && red.red() - red.blue() > 100, qPrintable(red.name()));
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(QApplication::focusWidget(), w->updateButton());
        // Leaving the last box turns it cyan, just as leaving any earlier box does.
        QCOMPARE(painted(w->box(F::WebID)), QColor(192, 255, 255));
        // Enter on "Update" saves: the cue goes, and nothing is written without changes.
        QVERIFY(keys::press(Qt::Key_Return));
        QVERIFY(!w->updateCueShown());
        QCOMPARE(painted(w->updateButton()), before);
        QCOMPARE(vendorCount(), 1);
        QVERIFY(w->isVisible());
    }

    // Typed apostrophes become backquotes and double quotes vanish in the name box; a comma
    // becomes a point in the two rate boxes and nowhere else.
    void typingRules_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Each apostrophe becomes a backquote and both double quotes are dropped, while the spaces
        // stay: O'Hara "Best" Ltd becomes O`Hara Best Ltd.
        QTest::newRow("name apostrophe and quote") << int(F::Name) << "O'Hara \"Best\" Ltd" << "O`Hara Best Ltd";
        QTest::newRow("first rate comma") << int(F::TPS) << "7,5" << "7.5";
        QTest::newRow("second rate comma") << int(F::TVQ) << "9,975" << "9.975";
        // The address box keeps the comma, the apostrophe and the quotes exactly as typed.
        QTest::newRow("address untouched") << int(F::Address) << "1,2 O'Neil \"St\"" << "1,2 O'Neil \"St\"";
        // The tax-number box is not a rate box, so "12,3" keeps its comma.
        QTest::newRow("tax number untouched") << int(F::TPSno) << "12,3" << "12,3";
    }
    void typingRules()
    {
        QFETCH(int, position);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto w = open();
        // "Add" first, because the name box is read-only until then.
        click(w->addButton());
        QLineEdit *box = w->box(position);
        // The characters are typed as real keys, so the rules act as each key arrives, not on a
        // value set afterwards.
        QVERIFY(keys::typeInto(box, typed));
        QCOMPARE(box->text(), shown);
    }

    // ---- adding and correcting ---------------------------------------------------------

    // "Add" clears the boxes, hides the list and opens the name box; a name typed and walked
    // through with Enter, then "Update", stores the vendor, keeps it shown with its new ID and
    // brings the list back. Another vendor can then be corrected and saved in the same window.
    void addThenCorrectAnother()
    {
        addVendor(QStringLiteral("Zeta Tools"), QStringLiteral("Laval"));
        auto w = open();
        // Adding clears every box, including the ID, hides the list and unlocks the name box.
        click(w->addButton());
        QVERIFY(w->isAdding());
        QVERIFY(!w->list()->isVisible());
        QVERIFY(!w->box(F::Name)->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), w->box(F::Name));
        QCOMPARE(painted(w->box(F::Name)), QColor(255, 255, 192));
        for (int p = 0; p <= F::WebID; ++p)
            QVERIFY(w->box(p)->text().isEmpty());

        // Indexed by field position; the empty first entry stands for the ID box, which the loop
        // never reaches because it starts at Name.
        const QStringList typed{"", "Acme's", "12 Main", "Laval", "QC", "Canada", "H7N", "Marie", "555-1",
                                "555-2", "a@b.test", "acme.test", "R-1", "5", "Q-2", "9,975", "ACC", "C-44",
                                "me", "web"};
        for (int p = F::Name; p <= F::WebID; ++p) {
            QCOMPARE(QApplication::focusWidget(), w->box(p));
            // "Acme's" is stored as "Acme`s" and "9,975" as 9.975, by the typing rules.
            QVERIFY(keys::type(typed[p]));
            QVERIFY(keys::press(Qt::Key_Return));
        }
        // After Enter in WebID the keyboard target is "Update", so the next Enter saves.
        QCOMPARE(keys::target(), static_cast<QWidget *>(w->updateButton()));
        QVERIFY(keys::press(Qt::Key_Return));
        QVERIFY(!w->isAdding());
        QVERIFY(w->list()->isVisible());
        QVERIFY(w->box(F::Name)->isReadOnly());
        QCOMPARE(listed(w->list()), (QStringList{"Acme`s", "Zeta Tools"}));
        const QString id = vendorField(QStringLiteral("VendID"), QStringLiteral("Acme`s")).toString();
        // The ID box shows the ID the database gave the new row.
        QCOMPARE(w->box(F::VendID)->text(), id);
        QCOMPARE(vendorField(QStringLiteral("TVQ"), QStringLiteral("Acme`s")).toDouble(), 9.975);
        QCOMPARE(vendorField(QStringLiteral("WebID"), QStringLiteral("Acme`s")).toString(), QStringLiteral("web"));
        // The province typed into the Province box is stored in Pokrajina.
        QCOMPARE(vendorField(QStringLiteral("Pokrajina"), QStringLiteral("Acme`s")).toString(), QStringLiteral("QC"));

        // Correct the other vendor without closing the window.
        clickName(w->list(), QStringLiteral("Zeta Tools"));
        QCOMPARE(w->box(F::City)->text(), QStringLiteral("Laval"));
        click(w->editButton());
        QVERIFY(!w->box(F::Name)->isReadOnly());
        QVERIFY(keys::clickInto(w->box(F::Name)));
        // Ctrl+A selects the whole text, so the typing that follows replaces the name rather than
        // adding to it.
        QVERIFY(keys::press(Qt::Key_A, Qt::ControlModifier));
        QVERIFY(keys::type(QStringLiteral("Zeta Tooling")));
        QVERIFY(keys::clickInto(w->box(F::City)));
        QVERIFY(keys::press(Qt::Key_A, Qt::ControlModifier));
        QVERIFY(keys::type(QStringLiteral("Montreal")));
        // The save rewrites the shown row: there are still two vendors, the renamed one sorts in
        // place, and Acme`s keeps Laval.
        click(w->updateButton());
        QCOMPARE(listed(w->list()), (QStringList{"Acme`s", "Zeta Tooling"}));
        QCOMPARE(vendorField(QStringLiteral("City"), QStringLiteral("Zeta Tooling")).toString(), QStringLiteral("Montreal"));
        QCOMPARE(vendorField(QStringLiteral("City"), QStringLiteral("Acme`s")).toString(), QStringLiteral("Laval"));
        QCOMPARE(vendorCount(), 2);
        // Neither the add nor the correction asked any question.
        QVERIFY(prompter->asked.isEmpty());
    }

    // "Update" with an empty name writes nothing and says nothing; "EDIT" needs a name.
    void emptyNameWritesNothing()
    {
        auto w = open();
        // With no vendor shown, "EDIT" leaves the name box locked.
        click(w->editButton());
        QVERIFY(w->box(F::Name)->isReadOnly()); // nothing shown: nothing to edit
        click(w->addButton());
        // Only the city is filled; the name stays empty.
        QVERIFY(keys::typeInto(w->box(F::City), QStringLiteral("Laval")));
        click(w->updateButton());
        QCOMPARE(vendorCount(), 0);
        QVERIFY(prompter->asked.isEmpty());
        // Nothing is saved or reported, and the window stays in adding mode with the list still
        // hidden.
        QVERIFY(w->isAdding());
    }

    // A vendor that cannot be saved: the fixed message followed by the engine's text; the boxes
    // show what the database holds (nothing for a vendor another workstation deleted), and the
    // list comes back.
    void updateFailureMessage_data()
    {
        QTest::addColumn<bool>("deletedElsewhere");
        QTest::addColumn<QString>("engineText");
        QTest::addColumn<QString>("cityShown");
        QTest::addColumn<QStringList>("listedAfter");
        QTest::newRow("deleted on another workstation") << true << "No current record." << ""
                                                        << QStringList{"Bolt Depot"};
        QTest::newRow("write refused") << false << "refused" << "Laval" << QStringList{"Acme", "Bolt Depot"};
    }
    void updateFailureMessage()
    {
        QFETCH(bool, deletedElsewhere);
        QFETCH(QString, engineText);
        QFETCH(QString, cityShown);
        QFETCH(QStringList, listedAfter);
        // Acme is added first and given the city Laval, so it is the vendor shown on opening.
        const qint64 acme = addVendor(QStringLiteral("Acme"));
        addVendor(QStringLiteral("Bolt Depot"));
        db->exec(QStringLiteral("UPDATE Vendors SET City = 'Laval' WHERE VendID = ?"), {acme});
        auto w = open();
        QCOMPARE(w->box(F::Name)->text(), QStringLiteral("Acme"));
        // The row is either removed behind the window's back, or a trigger is installed so that
        // any update of Vendors fails with the text "refused".
        if (deletedElsewhere)
            db->exec(QStringLiteral("DELETE FROM Vendors WHERE VendID = ?"), {acme});
        else
            test::refuseWrites(*db, QStringLiteral("refuse"), QStringLiteral("BEFORE UPDATE ON Vendors"), QStringLiteral("refused"));
        // Set directly rather than typed, because only the save path is under test.
        w->box(F::City)->setText(QStringLiteral("Montreal"));
        click(w->updateButton());
        // For example, the refused write shows the fixed message, then "\r\n\r\n", then "refused".
        QCOMPARE(prompter->texts(), QStringList{VendorWindow::updateFailedMessage() + QStringLiteral("\r\n\r\n") + engineText});
        QCOMPARE(VendorWindow::updateFailedMessage(),
                 QStringLiteral("An Error Occurred. Leave this box empty and close the vendor form to open it again."));
        // The failure message offers only an OK button.
        QCOMPARE(prompter->asked.first().buttons, Prompter::Buttons::Ok);
        // The boxes are reloaded from the database: Laval, not Montreal, when the write was
        // refused, and empty when the row is gone.
        QCOMPARE(w->box(F::City)->text(), cityShown);
        QVERIFY(w->list()->isVisible());
        // The list is rebuilt from the table, so the deleted vendor drops out of it.
        QCOMPARE(listed(w->list()), listedAfter);
        QCOMPARE(vendorCount(), listedAfter.size());
    }

    // A list whose table cannot be read shows the database's text and the window stays.
    void listFailureShowsDatabaseText()
    {
        addVendor(QStringLiteral("Acme"));
        auto w = open();
        // Once the table is dropped, loading a vendor by clicking fails inside the database.
        db->exec(QStringLiteral("DROP TABLE Vendors"));
        clickName(w->list(), QStringLiteral("Acme"));
        QCOMPARE(prompter->asked.size(), 1);
        // The message carries the database's own text, which names the missing table, and has no
        // title.
        QVERIFY(prompter->asked.first().text.contains(QStringLiteral("Vendors"), Qt::CaseInsensitive));
        QCOMPARE(prompter->asked.first().title, QString());
        QVERIFY(w->isVisible());
    }

    // ---- deleting -----------------------------------------------------------------------

    void deleteAsksFirst_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("remaining");
        QTest::newRow("No keeps it") << Answer::No << 2;
        QTest::newRow("Yes deletes it") << Answer::Yes << 1;
    }
    void deleteAsksFirst()
    {
        QFETCH(Answer, answer);
        QFETCH(int, remaining);
        // Two vendors, so deleting one still leaves a row to count.
        addVendor(QStringLiteral("Acme"));
        addVendor(QStringLiteral("Bolt Depot"));
        // The item points at the vendor about to be deleted, to show that deleting it leaves the
        // item alone.
        db->exec(QStringLiteral("UPDATE Parts SET Vendor = 'Bolt Depot'"));
        auto w = open();
        clickName(w->list(), QStringLiteral("Bolt Depot"));
        // The answer is queued before the click, so the confirmation gets it.
        prompter->answers.enqueue(answer);
        click(w->deleteButton());
        QCOMPARE(prompter->asked.size(), 1);
        const auto asked = prompter->asked.first();
        QCOMPARE(asked.text, QStringLiteral("Delete this record ?"));
        QCOMPARE(asked.title, QStringLiteral("CONFIRM DELETE"));
        QCOMPARE(asked.buttons, Prompter::Buttons::YesNo);
        QCOMPARE(vendorCount(), remaining);
        QCOMPARE(w->list()->count(), remaining);
        // The ID box empties only after a Yes, once the shown vendor is gone.
        QCOMPARE(w->box(F::VendID)->text().isEmpty(), answer == Answer::Yes);
        // The item keeps the vendor's name even after that vendor's row is deleted.
        QCOMPARE(itemField(QStringLiteral("Vendor")).toString(), QStringLiteral("Bolt Depot"));

        // Nothing shown (a new row being typed): nothing to delete, nothing asked.
        click(w->addButton());
        click(w->deleteButton());
        QCOMPARE(prompter->asked.size(), 1);
    }

    // ---- "Select" -------------------------------------------------------------------------

    // The shown vendor becomes the item's vendor with its best-price quote (slot 3 here), or
    // with price 0 and "Unknown" when it has none yet; the window closes and says so.
    // Enter in the list does the same as the button.
    void selectChoosesForItem_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("catalog");
        // Acme matches slot 3 of the seeded quote row, so the item receives 3.5 and AC-33.
        QTest::newRow("slot 3 by click") << "Acme" << false << 3.5 << "AC-33";
        QTest::newRow("slot 3 by Enter") << "Acme" << true << 3.5 << "AC-33";
        // Bolt Depot matches no slot, so the item gets price 0 and catalog "Unknown".
        QTest::newRow("not yet quoted") << "Bolt Depot" << false << 0.0 << "Unknown";
    }
    void selectChoosesForItem()
    {
        QFETCH(QString, vendor);
        QFETCH(bool, byEnter);
        QFETCH(double, price);
        QFETCH(QString, catalog);
        addVendor(QStringLiteral("Acme"));
        addVendor(QStringLiteral("Bolt Depot"));
        auto w = open();
        // The spies are attached before any action, so they catch a signal sent while the window
        // is closing.
        QSignalSpy changed(w.data(), &VendorWindow::itemVendorChanged);
        QSignalSpy closed(w.data(), &VendorWindow::closed);
        clickName(w->list(), vendor);
        if (byEnter)
            QVERIFY(keys::press(Qt::Key_Return)); // the list has the focus the click gave it
        else
            click(w->selectButton());
        QCOMPARE(changed.count(), 1);
        // The signal's first argument is the vendor's name.
        QCOMPARE(changed.first().first().toString(), vendor);
        QCOMPARE(closed.count(), 1);
        // The window deletes itself later than the close, so the test waits for the pointer to
        // clear.
        QTRY_VERIFY(w.isNull());
        QCOMPARE(itemField(QStringLiteral("Vendor")).toString(), vendor);
        QCOMPARE(itemField(QStringLiteral("VendorPrice")).toDouble(), price);
        QCOMPARE(itemField(QStringLiteral("CatalogNo")).toString(), catalog);
    }

    // With no vendor shown (a new row not saved) "Select" just closes.
    void selectWithoutVendorJustCloses()
    {
        addVendor(QStringLiteral("Acme"));
        auto w = open();
        QSignalSpy changed(w.data(), &VendorWindow::itemVendorChanged);
        click(w->addButton());
        // Typed into the name box that "Add" focused, but never saved.
        QVERIFY(keys::type(QStringLiteral("Unsaved")));
        click(w->selectButton());
        QTRY_VERIFY(w.isNull());
        // No vendor was shown, so the item is not touched and no signal is sent.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(itemField(QStringLiteral("Vendor")).toString(), QStringLiteral("OLD"));
        QCOMPARE(vendorCount(), 1);
    }

    // ---- print, help, closing ---------------------------------------------------------

    // The sheet shows the boxes as they are, unsaved edits included, with the tax names.
    void printUsesTheBoxes()
    {
        addVendor(QStringLiteral("Acme"), QStringLiteral("Laval"));
        auto w = open();
        // The boxes are set without "Update", so the database still holds the old city.
        w->box(F::City)->setText(QStringLiteral("Not Saved Yet"));
        w->box(F::TPSno)->setText(QStringLiteral("R-1"));
        click(w->printButton());
        QCOMPARE(printer->documents.size(), 1);
        QStringList printed;
        // Every item text on every printed line is gathered, so the checks do not depend on
        // layout.
        for (const auto &line : printer->documents.first().lines)
            for (const LineItem &i : line.items)
                printed << i.text;
        // A label, four spaces, then the value.
        QVERIFY(printed.contains(QStringLiteral("Company:    Acme")));
        QVERIFY(printed.contains(QStringLiteral("City:    Not Saved Yet")));
        // The tax-number line uses the first tax name from the configuration.
        QVERIFY(printed.contains(QStringLiteral("GST No#:    R-1")));
        QVERIFY(printed.contains(QStringLiteral("Rivet Works")));
        // Printing writes nothing back to the database.
        QCOMPARE(vendorField(QStringLiteral("City"), QStringLiteral("Acme")).toString(), QStringLiteral("Laval"));
    }

    void helpText()
    {
        auto w = open();
        click(w->helpButton());
        QCOMPARE(prompter->asked.size(), 1);
        const auto asked = prompter->asked.first();
        QCOMPARE(asked.icon, Prompter::Icon::Information);
        // The text is split on CR LF; it must have nine lines.
        const QStringList lines = asked.text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines.first(), QStringLiteral("If you use this software for the first time, your vendor database must be empty."));
        QCOMPARE(lines[4], QStringLiteral("If you want to skip something, just hit (ENTER). After Update click on (Select) if you "
                                          "want to select current vendor for current item or, otherwise - just click to button (Cancel)"));
        QCOMPARE(lines.last(), QStringLiteral("The part must be selected before."));
    }

    void cancelAndEscClose_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelAndEscClose()
    {
        QFETCH(bool, byEsc);
        addVendor(QStringLiteral("Acme"));
        auto w = open();
        QSignalSpy closed(w.data(), &VendorWindow::closed);
        if (byEsc) {
            // Esc is pressed while a box has the focus, not the button.
            QVERIFY(keys::clickInto(w->box(F::City)));
            QVERIFY(keys::press(Qt::Key_Escape));
        } else {
            click(w->cancelButton());
        }
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(w.isNull());
        // Closing leaves the item's vendor unchanged.
        QCOMPARE(itemField(QStringLiteral("Vendor")).toString(), QStringLiteral("OLD"));
    }

    // ---- the vendor card --------------------------------------------------------------

    // The first vendor of the name, read-only, with the province kept for display (or the
    // edited one for an older row); an unknown vendor gives an empty card without a message.
    void cardShowsVendor_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QVariant>("pokrajina");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("province");
        // "ACME" still finds 'Acme', so the lookup ignores case, and the stored Pokrajina is shown
        // instead of Prov.
        QTest::newRow("kept province") << "ACME" << QVariant(QStringLiteral("Quebec")) << "Acme" << "Quebec";
        // With Pokrajina null, the card falls back to Prov, 'QC'.
        QTest::newRow("older row") << "Acme" << QVariant() << "Acme" << "QC";
        // No vendor matches, so every value stays empty and no message is asked.
        QTest::newRow("unknown vendor") << "Nobody" << QVariant() << "" << "";
    }
    void cardShowsVendor()
    {
        QFETCH(QString, asked);
        QFETCH(QVariant, pokrajina);
        QFETCH(QString, vendor);
        QFETCH(QString, province);
        // A full row whose Pokrajina comes from the data column.
        db->exec(QStringLiteral("INSERT INTO Vendors (Name, Address, City, Prov, Pokrajina, Pays, PC, Contact, Phone, Fax, "
                                "Email, Web, Account, CustNo, AccessID, WebID) VALUES ('Acme', '12 Main', 'Laval', 'QC', ?, "
                                "'Canada', 'H7N', 'Marie', '555-1', '555-2', 'a@b.test', 'acme.test', 'ACC', 'C-44', 'me', 'web')"),
                 {pokrajina});
        // A second Acme with a later ID and a different city; the card must still show the first
        // one's Laval.
        addVendor(QStringLiteral("Acme"), QStringLiteral("Second Acme"));
        QPointer<VendorCard> card = new VendorCard(*db, asked);
        card->show();
        QVERIFY(QTest::qWaitForWindowExposed(card));
        QCOMPARE(card->windowTitle(), QStringLiteral("VENDOR INFO"));
        // The captions have a fixed order, with E-mail and Web last.
        QCOMPARE(VendorCard::captions(),
                 (QStringList{"Vendor", "Address", "City", "Province", "Country", "ZIP", "CONTACT", "Phone", "Fax",
                              "AccNo", "CustNo", "AccessID", "WebID", "E-mail", "Web"}));
        const bool known = !vendor.isEmpty();
        // Parallel to the captions, matched by index.
        const QStringList expected{vendor, "12 Main", "Laval", province, "Canada", "H7N", "Marie", "555-1", "555-2",
                                   "ACC", "C-44", "me", "web", "a@b.test", "acme.test"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(card->value(VendorCard::captions()[i]), known ? expected[i] : QString());
        // The title bar has no close button, so the card closes only through its own button or
        // Esc.
        QVERIFY(!(card->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(prompter->asked.isEmpty());
    }

    void cardCloses_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("CLOSE") << false;
        QTest::newRow("Esc") << true;
    }
    void cardCloses()
    {
        QFETCH(bool, byEsc);
        // No vendor rows exist here, so the card opens empty.
        QPointer<VendorCard> card = new VendorCard(*db, QStringLiteral("Acme"));
        card->show();
        card->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(card));
        // The close button holds the focus on opening, so Enter or Esc acts on it at once.
        QCOMPARE(QApplication::focusWidget(), card->closeButton());
        if (byEsc)
            QVERIFY(keys::press(Qt::Key_Escape));
        else
            QTest::mouseClick(card->closeButton(), Qt::LeftButton);
        // Either way of closing deletes the card.
        QTRY_VERIFY(card.isNull());
    }
};

// Creates the application and runs each private slot as a test function, with init and cleanup
// around each one.
QTEST_MAIN(TstVendorWindow)
#include "tst_vendorwindow.moc"
