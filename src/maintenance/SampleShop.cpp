/*
 * Fills an empty database with a made-up industrial supply shop: categories, locations, vendors,
 * customers, a catalogue of parts with vendor quotes, two assembled kits, a year of purchase and
 * sale orders with payments, and a stock history that agrees with them. fill() drives Builder in a
 * fixed order. The plans are made in memory first and then written in one transaction, purchase
 * orders before items so the items carry their quantities on order, and items before sales and
 * history so their PartID is known. Every random choice comes from one seeded Random, so the same
 * seed, day and tax files give the same shop. Pictures and a bench register file are written
 * beside the database only when a folder is given.
 */
#include "maintenance/SampleShop.h"

#include "purchasing/OrderTotals.h"
#include "sales/SaleTaxes.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/RowView.h"
#include "store/Settings.h"
#include "store/StockMoves.h"
#include "store/Values.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

namespace stockora::SampleShop {

namespace {

// The standard library's distributions differ between its implementations; the shop must not.
class Random
{
public:
    // The state starts as the seed. Each next() adds a fixed step to the state and mixes the sum,
    // so one seed yields the same sequence on every platform.
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // below(n) lies in 0..n-1 and is 0 when n is 1 or less. between(3, 6) is 3 + below(4), so both
    // 3 and 6 can come out.
    int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    // chance(40) is true when a draw in 0..99 is under 40.
    bool chance(int percent) { return below(100) < percent; }
    // The top 53 bits of a draw divided by 2^53 give a double in [0, 1) that never reaches 1.
    double unit() { return double(next() >> 11) / double(1ull << 53); }
    template<typename T>
    const T &pick(const QList<T> &list) { return list.at(below(int(list.size()))); }

private:
    quint64 m_state;
};

// Rounds to the cent, with halves away from zero: 12.3456 becomes 12.35 and -0.125 becomes -0.13.
double cents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// One category of the catalogue. Each of its five nouns comes in each of its five sizes, so a
// category makes 25 items, priced within lowPrice..highPrice.
struct CategoryPlan
{
    const char *name, *code, *material;
    std::array<const char *, 5> nouns;
    std::array<const char *, 5> sizes;
    double lowPrice, highPrice; // the vendors' price range
    // An index into vendorPlans(). That vendor always quotes on the category's items, and 5% below
    // the rest.
    int vendor;                 // the vendor that carries it first
    // Chooses the drawing in drawPicture(); any value past 8 draws the elbow.
    int shape;                  // the picture's shape
    QColor colour;
};

// Twelve plans and twelve vendors: plan c's first vendor is vendor c. Several plans share a shape.
const std::array<CategoryPlan, 12> &categoryPlans()
{
    static const std::array<CategoryPlan, 12> plans{{
        {"Fasteners", "FST", "zinc-plated steel", {"Hex bolt", "Carriage bolt", "Machine screw", "Hex nut", "Lock washer"},
         {"M5", "M6", "M8", "M10", "M12"}, 0.08, 1.60, 0, 0, QColor(176, 190, 197)},
        {"Bearings", "BRG", "sealed, steel", {"Ball bearing", "Sealed bearing", "Pillow block", "Needle bearing", "Thrust bearing"},
         {"6200", "6201", "6202", "6203", "6204"}, 3.50, 38.00, 1, 1, QColor(144, 164, 174)},
        {"Belts and Pulleys", "BLT", "industrial rubber", {"V-belt A", "V-belt B", "Timing belt", "Pulley, one groove", "Pulley, two grooves"},
         {"30 in", "36 in", "42 in", "48 in", "54 in"}, 6.00, 42.00, 2, 2, QColor(93, 64, 55)},
        {"Electrical", "ELC", "600 V rated", {"Fuse", "Circuit breaker", "Relay", "Contactor", "Toggle switch"},
         {"5 A", "10 A", "16 A", "20 A", "32 A"}, 1.20, 65.00, 3, 3, QColor(255, 193, 7)},
        {"Hydraulics", "HYD", "3000 psi", {"Hydraulic hose", "Hose crimp fitting", "Ball valve", "Check valve", "Pressure gauge"},
         {"1/4 in", "3/8 in", "1/2 in", "3/4 in", "1 in"}, 4.00, 85.00, 4, 4, QColor(211, 47, 47)},
        {"Pneumatics", "PNU", "for 10 bar", {"Air cylinder", "Solenoid valve", "Push-in fitting", "Air hose", "Quick coupler"},
         {"6 mm", "8 mm", "10 mm", "12 mm", "16 mm"}, 1.50, 95.00, 5, 5, QColor(25, 118, 210)},
        {"Hand Tools", "TOL", "chrome vanadium", {"Combination wrench", "Socket", "Hex key", "Screwdriver", "Drill bit"},
         {"6 mm", "8 mm", "10 mm", "13 mm", "17 mm"}, 2.00, 24.00, 6, 6, QColor(97, 97, 97)},
        {"Safety", "SAF", "CSA approved", {"Safety glasses", "Work gloves", "Ear muffs", "Dust mask", "Hi-vis vest"},
         {"S", "M", "L", "XL", "XXL"}, 1.80, 28.00, 7, 7, QColor(255, 111, 0)},
        {"Lubricants", "LUB", "mineral base", {"Machine oil", "Chain lube", "Grease cartridge", "Cutting fluid", "Penetrating oil"},
         {"250 ml", "500 ml", "1 l", "4 l", "20 l"}, 3.00, 120.00, 8, 8, QColor(121, 85, 72)},
        {"Fittings", "FIT", "brass, threaded", {"Elbow", "Tee", "Coupling", "Reducer", "Nipple"},
         {"1/4 in", "3/8 in", "1/2 in", "3/4 in", "1 in"}, 0.90, 14.00, 9, 9, QColor(212, 175, 55)},
        {"Seals and O-Rings", "SEL", "nitrile", {"O-ring", "Oil seal", "Gasket", "Shaft seal", "Back-up ring"},
         {"10 mm", "15 mm", "20 mm", "25 mm", "30 mm"}, 0.12, 9.50, 10, 1, QColor(33, 33, 33)},
        {"Filters", "FLT", "spin-on", {"Oil filter", "Air filter", "Hydraulic filter", "Fuel filter", "Breather filter"},
         {"F-100", "F-150", "F-200", "F-250", "F-300"}, 5.00, 48.00, 11, 4, QColor(56, 142, 60)},
    }};
    return plans;
}

// Eight locations, dealt to the items by planCatalogue().
const QStringList &locationNames()
{
    static const QStringList names{QStringLiteral("Shelf A1"), QStringLiteral("Shelf A2"), QStringLiteral("Shelf A3"),
                                   QStringLiteral("Shelf B1"), QStringLiteral("Shelf B2"), QStringLiteral("Shelf B3"),
                                   QStringLiteral("Back room"), QStringLiteral("Yard")};
    return names;
}

struct VendorPlan
{
    const char *name, *address, *city, *prov, *pc, *contact, *phone, *domain;
};

// Fictitious businesses: the telephone numbers are of the 555-01xx range kept for fiction and
// the addresses of mail of the reserved "example" domain.
const std::array<VendorPlan, 12> &vendorPlans()
{
    static const std::array<VendorPlan, 12> plans{{
        {"Capital Fasteners Inc.", "1200 rue Notre-Dame Ouest", "Montréal", "QC", "H3C 1K5", "Hélène Roy", "514-555-0101", "capitalfasteners"},
        {"Bayview Bearings Ltd.", "45 Industrial Pkwy", "Toronto", "ON", "M1B 5K7", "Derek Walsh", "416-555-0102", "bayviewbearings"},
        {"Granite Belt & Drive", "880 boul. Industriel", "Sherbrooke", "QC", "J1L 2T9", "Martin Côté", "819-555-0103", "granitebelt"},
        {"Maple Electric Wholesale", "2150 av. Dalton", "Québec", "QC", "G1P 3S4", "Nadia Bélanger", "418-555-0104", "mapleelectric"},
        {"Riverside Hydraulics", "17 Riverside Dr.", "Ottawa", "ON", "K1H 7X3", "Paul Kowalski", "613-555-0105", "riversidehydraulics"},
        {"Harbour Pneumatics", "305 rue du Port", "Trois-Rivières", "QC", "G9A 2N1", "Julie Gagnon", "819-555-0106", "harbourpneumatics"},
        {"Eastgate Tool Co.", "66 Eastgate Cres.", "Hamilton", "ON", "L8G 3G8", "Sam Patel", "905-555-0107", "eastgatetool"},
        {"Summit Safety Products", "4100 boul. Saint-Martin", "Laval", "QC", "H7T 1C2", "Isabelle Fortin", "450-555-0108", "summitsafety"},
        {"Laurentian Lubricants", "92 ch. du Lac", "Saint-Jérôme", "QC", "J7Z 5T3", "André Pelletier", "450-555-0109", "laurentianlube"},
        {"Brasswell Fittings", "510 rue Principale", "Granby", "QC", "J2G 2X1", "Chantal Morin", "450-555-0110", "brasswell"},
        {"Keystone Seals & Gaskets", "23 Keystone Rd.", "Kingston", "ON", "K7M 4W2", "Grace Chen", "613-555-0111", "keystoneseals"},
        {"Pinecrest Filtration", "740 rue des Pins", "Gatineau", "QC", "J8T 6K4", "Luc Bouchard", "819-555-0112", "pinecrest"},
    }};
    return plans;
}

const QStringList &customerNames()
{
    // Built once, on first use.
    static const QStringList names = [] {
        const QStringList families{QStringLiteral("Lachance"), QStringLiteral("Dubois"),  QStringLiteral("Tremblay"),
                                   QStringLiteral("Martin"),   QStringLiteral("Gauthier"), QStringLiteral("Lavoie"),
                                   QStringLiteral("Ouellet"),  QStringLiteral("Bergeron"), QStringLiteral("Lévesque"),
                                   QStringLiteral("Paquette"), QStringLiteral("O'Brien"),  QStringLiteral("Nguyen"),
                                   QStringLiteral("Fontaine"), QStringLiteral("Desjardins")};
        const QStringList trades{QStringLiteral("Machine Shop"), QStringLiteral("Auto Repair"), QStringLiteral("Farms"),
                                 QStringLiteral("Plumbing"),     QStringLiteral("Construction"), QStringLiteral("Welding"),
                                 QStringLiteral("Marine"),       QStringLiteral("Landscaping"), QStringLiteral("Millwork")};
        QStringList out;
        // Walks the two lists at different strides, so the forty names are all different.
        for (int i = 0; out.size() < 40; ++i)
            out << families.at(i % families.size()) + QLatin1Char(' ') + trades.at((i * 4 + i / 9) % trades.size());
        // Should two indexes give the same pair, removeDuplicates() leaves fewer than forty names.
        out.removeDuplicates();
        return out;
    }();
    return names;
}

const QStringList &cities()
{
    static const QStringList names{QStringLiteral("Montréal"), QStringLiteral("Laval"), QStringLiteral("Longueuil"),
                                   QStringLiteral("Québec"), QStringLiteral("Sherbrooke"), QStringLiteral("Drummondville"),
                                   QStringLiteral("Saint-Hyacinthe"), QStringLiteral("Joliette")};
    return names;
}

const QStringList &people()
{
    static const QStringList names{QStringLiteral("Marie Tremblay"), QStringLiteral("Luc Gagnon"), QStringLiteral("Sophie Roy"),
                                   QStringLiteral("Jean Côté"), QStringLiteral("Nathalie Bouchard"), QStringLiteral("Pierre Morin"),
                                   QStringLiteral("Isabelle Fortin"), QStringLiteral("Marc Lavoie"), QStringLiteral("Julie Poirier"),
                                   QStringLiteral("Kevin O'Neil"), QStringLiteral("Amira Haddad"), QStringLiteral("Tom Leclerc")};
    return names;
}

// A catalogue item or a kit, first as planned and then as written. id stays 0 until writeItems()
// inserts the row, and inOrder, orderNo and orderDate are filled by writePurchaseOrders().
struct Item
{
    qint64 id = 0;
    QString name, catalog, description, category, location, note, picture, barcode;
    int inStock = 0, lowQty = 0, inOrder = 0;
    qint64 orderNo = 0;
    QDate orderDate;
    double unitPrice = 0;
    struct Quote
    {
        int vendor;
        double price;
        QString catalog;
    };
    QList<Quote> quotes; // cheapest first
};

// A vendor's name and its two tax rates in percent: 5 and 9.975 for Quebec, 13 and 0 elsewhere.
struct Vendor
{
    QString name;
    double tps = 0, tvq = 0;
};

// address holds the street on one line and then the city, province and postal code; it becomes the
// shipping address of the customer's sales.
struct Customer
{
    QString name, address, custNo;
};

// A picture of the item's kind: a plain shape on a light ground, no text (no fonts needed).
QImage drawPicture(const CategoryPlan &plan, int variant)
{
    // A 240 × 180 picture centred at (120, 90). r grows with the variant, from 40 for variant 0 to
    // 64 for variant 4.
    QImage image(240, 180, QImage::Format_RGB32);
    image.fill(QColor(245, 245, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(plan.colour.darker(160), 3));
    p.setBrush(plan.colour);
    const QPointF c(120, 90);
    const double r = 40 + variant * 6;
    switch (plan.shape) {
    case 0: { // a bolt: a hexagon head on a shank
        p.drawRect(QRectF(c.x() - 10, c.y() - 10, 20 + r, 20));
        // Six corners at 60° steps on a radius of 30, centred 30 to the left of the middle, over
        // the shank's left end.
        QPolygonF hex;
        for (int k = 0; k < 6; ++k)
            hex << QPointF(c.x() - 30 + 30 * std::cos(k * M_PI / 3), c.y() + 30 * std::sin(k * M_PI / 3));
        p.drawPolygon(hex);
        break;
    }
    case 1: // a ring
        p.drawEllipse(c, r, r);
        // An inner disc in the ground colour turns the circle into a ring.
        p.setBrush(QColor(245, 245, 240));
        p.drawEllipse(c, r * 0.55, r * 0.55);
        break;
    case 2: // a pulley
        p.drawEllipse(c, r, r);
        p.setBrush(plan.colour.lighter(140));
        p.drawEllipse(c, r * 0.3, r * 0.3);
        break;
    case 3: // a box with a lever
        p.drawRoundedRect(QRectF(c.x() - 50, c.y() - 35, 100, 70), 8, 8);
        p.setBrush(QColor(60, 60, 60));
        p.drawRect(QRectF(c.x() - 6, c.y() - 55, 12, 30));
        break;
    case 4: // a can
        p.drawRoundedRect(QRectF(c.x() - 35, c.y() - r, 70, 2 * r), 12, 12);
        break;
    case 5: // a cylinder with its rod
        p.drawRect(QRectF(c.x() - 70, c.y() - 22, 100, 44));
        p.drawRect(QRectF(c.x() + 30, c.y() - 6, 50, 12));
        break;
    case 6: { // a wrench
        QPainterPath path;
        path.addRoundedRect(QRectF(c.x() - 80, c.y() - 9, 150, 18), 9, 9);
        path.addEllipse(QPointF(c.x() + 72, c.y()), 22, 22);
        // simplified() merges the handle and the head into one outline, so no line is drawn across
        // their overlap.
        p.drawPath(path.simplified());
        break;
    }
    case 7: // a shield
        p.drawPolygon(QPolygonF{QPointF(c.x() - 45, c.y() - 50), QPointF(c.x() + 45, c.y() - 50),
                                QPointF(c.x() + 40, c.y() + 10), QPointF(c.x(), c.y() + 55), QPointF(c.x() - 40, c.y() + 10)});
        break;
    case 8: // a drop
        p.drawEllipse(QPointF(c.x(), c.y() + 15), 38, 38);
        p.drawPolygon(QPolygonF{QPointF(c.x() - 33, c.y()), QPointF(c.x(), c.y() - 60), QPointF(c.x() + 33, c.y())});
        break;
    default: // an elbow
        p.drawRect(QRectF(c.x() - 60, c.y() - 15, 75, 30));
        p.drawRect(QRectF(c.x() - 15, c.y() - 60, 30, 75));
        break;
    }
    return image;
}

class Builder
{
public:
    // Holds the shop while it is planned and written. Its methods must run in fill()'s order,
    // because each one reads lists that earlier ones filled.
    Builder(Database &db, const QDate &today, quint64 seed) : m_db(db), m_today(today), m_random(seed) {}

    void readTaxes(const QString &dbFolder)
    {
        // The sale tax rates come from the settings file in the database folder, read over the
        // initial settings. The tax setup file is read only when there is a folder; otherwise the
        // default TaxConfig stays.
        AppConfig config = AppConfig::initial(dbFolder, QString());
        if (!dbFolder.isEmpty())
            config.read(QDir(dbFolder).filePath(QString::fromLatin1(AppConfig::FileName)));
        m_saleRates = SaleTaxRates{config.tax1Rate, config.tax2Rate};
        if (!dbFolder.isEmpty())
            m_taxSetup.read(QDir(dbFolder).filePath(QString::fromLatin1(TaxConfig::FileName)));
    }

    void planCatalogue()
    {
        const auto &plans = categoryPlans();
        // serial counts across all categories, so the first item gets 1001 and no catalogue number
        // or barcode repeats: FST-1001, FST-1002 and so on.
        int serial = 1000;
        for (std::size_t c = 0; c < plans.size(); ++c) {
            const CategoryPlan &plan = plans[c];
            for (int n = 0; n < 5; ++n) {
                for (int s = 0; s < 5; ++s) {
                    Item it;
                    const QString noun = QString::fromUtf8(plan.nouns[std::size_t(n)]);
                    const QString size = QString::fromUtf8(plan.sizes[std::size_t(s)]);
                    // Stored as the stock tab stores a typed name: in capitals.
                    it.name = itemName(noun + QLatin1Char(' ') + size);
                    it.category = QString::fromUtf8(plan.name);
                    it.catalog = QString::fromLatin1(plan.code) + QLatin1Char('-') + QString::number(++serial);
                    it.description = noun + QStringLiteral(", ") + QString::fromUtf8(plan.material) + QStringLiteral(", ") + size;
                    // Items of one category share nearby shelves: category 3 with noun 4 gives (6
                    // + 1) % 8 = 7, the "Yard".
                    it.location = locationNames().at((int(c) * 2 + n / 3) % locationNames().size());
                    // "7701" followed by the serial on eight digits: serial 1001 gives
                    // 770100001001.
                    it.barcode = QStringLiteral("7701") + QString::number(serial).rightJustified(8, QLatin1Char('0'));
                    // Bigger sizes cost more; the vendors' prices spread around that.
                    const double base = plan.lowPrice + (plan.highPrice - plan.lowPrice) * (n * 5 + s + 1) / 26.0;
                    // base runs from 1/26 to 25/26 of the range, so the first fastener, at noun 0
                    // and size 0, costs 0.08 + 1.52 / 26, about 0.14. One to three vendors quote.
                    // The category's own vendor is always among them, and the others are drawn
                    // until they are all different.
                    const int quoteCount = m_random.between(1, 3);
                    QList<int> vendors{plan.vendor};
                    while (vendors.size() < quoteCount) {
                        const int v = m_random.below(12);
                        if (!vendors.contains(v))
                            vendors << v;
                    }
                    for (int v : vendors) {
                        // Each quote is base times 0.9 to 1.15, 5% lower for the category's own
                        // vendor, rounded to the cent and at least 0.05. Its catalogue number is
                        // the code's first two letters, the vendor's number and 10000 + serial × 7
                        // mod 9973: serial 1001 with vendor 0 gives FS1-17007.
                        const double price = cents(base * (0.9 + 0.25 * m_random.unit()) * (v == plan.vendor ? 0.95 : 1.0));
                        it.quotes << Item::Quote{v, std::max(0.05, price),
                                                 QString::fromLatin1(plan.code).left(2) + QString::number(v + 1)
                                                     + QLatin1Char('-') + QString::number(10000 + serial * 7 % 9973)};
                    }
                    // With the cheapest quote first, quotes.first() gives the item's buying price,
                    // its cost in kits and its vendor in Parts.
                    std::sort(it.quotes.begin(), it.quotes.end(),
                              [](const Item::Quote &a, const Item::Quote &b) { return a.price < b.price; });
                    // Sold at 35% to 80% above the cheapest quote.
                    it.unitPrice = cents(it.quotes.first().price * (1.35 + 0.45 * m_random.unit()));
                    // Cheap items are kept in larger numbers: a base under 5 gives a low level of
                    // 20 to 50, under 30 gives 5 to 15, and anything higher gives 2 to 5.
                    it.lowQty = base < 5 ? m_random.between(20, 50) : base < 30 ? m_random.between(5, 15) : m_random.between(2, 5);
                    // About one item in twelve is below its low level, waiting for an order.
                    it.inStock = m_random.below(12) == 0 ? m_random.between(0, std::max(0, it.lowQty - 1))
                                                         : it.lowQty + m_random.between(1, it.lowQty * 4);
                    // About one item in nine gets one of the two notes, each equally likely.
                    if (m_random.below(9) == 0)
                        it.note = m_random.chance(50) ? QStringLiteral("Ask the vendor for the price of a full box.")
                                                      : QStringLiteral("Customers often take two: keep a spare on the counter.");
                    // Only the middle size (s == 2) of each noun has a picture, five per category,
                    // named after its catalogue number.
                    if ((n * 5 + s) % 5 == 2)
                        it.picture = it.catalog + QStringLiteral(".png");
                    m_items << it;
                    // m_plan stays parallel to m_items: entry i is item i's category plan.
                    m_plan << int(c);
                }
            }
        }
    }

    void writeNames(SampleShop::Counts &counts)
    {
        for (const CategoryPlan &plan : categoryPlans())
            m_db.exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES (?)"), {QString::fromUtf8(plan.name)});
        // The kits' category PRODUCTS comes after the twelve plans' categories, 13 categories in
        // all.
        m_db.exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES (?)"), {QStringLiteral("PRODUCTS")});
        counts.categories = int(categoryPlans().size()) + 1;
        for (const QString &l : locationNames())
            m_db.exec(QStringLiteral("INSERT INTO Location (Location) VALUES (?)"), {l});
        counts.locations = int(locationNames().size());

        for (const VendorPlan &v : vendorPlans()) {
            const bool quebec = QString::fromLatin1(v.prov) == QLatin1String("QC");
            Vendor vendor{QString::fromUtf8(v.name), quebec ? 5.0 : 13.0, quebec ? 9.975 : 0.0};
            const QString domain = QString::fromLatin1(v.domain) + QStringLiteral(".example");
            // The TPS number pads the vendor's number to seven digits with 4s, so the first vendor
            // gets "84444441 RT0001". Only Quebec vendors get a TVQ number, padded with 3s. The
            // fax is the phone with "-01" turned into "-02", and CustNo runs from STK-101.
            m_db.exec(QStringLiteral("INSERT INTO Vendors (Name, Address, City, Prov, Pays, PC, Contact, Phone, Fax, Email, Web, "
                                     "TPSno, TPS, TVQno, TVQ, Account, CustNo, Pokrajina) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {vendor.name, QString::fromUtf8(v.address), QString::fromUtf8(v.city), QString::fromLatin1(v.prov),
                       QStringLiteral("Canada"), QString::fromLatin1(v.pc), QString::fromUtf8(v.contact),
                       QString::fromLatin1(v.phone), QString::fromLatin1(v.phone).replace(QStringLiteral("-01"), QStringLiteral("-02")),
                       QStringLiteral("orders@") + domain, QStringLiteral("www.") + domain,
                       QStringLiteral("8%1 RT0001").arg(m_vendors.size() + 1, 7, 10, QLatin1Char('4')), vendor.tps,
                       quebec ? QStringLiteral("12%1 TQ0001").arg(m_vendors.size() + 1, 6, 10, QLatin1Char('3')) : QString(),
                       vendor.tvq, QStringLiteral("NET 30"), QStringLiteral("STK-%1").arg(m_vendors.size() + 101),
                       QString::fromLatin1(v.prov)});
            // m_vendors keeps the order of vendorPlans(), so a quote's vendor index finds its
            // vendor here.
            m_vendors << vendor;
        }
        counts.vendors = int(m_vendors.size());

        const QStringList &names = customerNames();
        for (int i = 0; i < names.size(); ++i) {
            Customer c;
            c.name = names.at(i);
            // The first customer is C0001.
            c.custNo = QStringLiteral("C%1").arg(i + 1, 4, 10, QLatin1Char('0'));
            // Street numbers 100 to 999 come from i × 37 mod 900, and the street name cycles
            // through three.
            const QString street = QStringLiteral("%1 %2").arg(100 + (i * 37) % 900)
                                       .arg(i % 3 == 0 ? QStringLiteral("rue Saint-Denis")
                                                       : i % 3 == 1 ? QStringLiteral("boul. des Laurentides")
                                                                    : QStringLiteral("ch. de la Côte"));
            const QString city = cities().at(i % cities().size());
            // The postal code is built from i's digits: customer 12 gives J2X 6T4.
            const QString pc = QStringLiteral("J%1X %2T%3").arg(i % 10).arg((i * 3) % 10).arg((i * 7) % 10);
            c.address = street + QLatin1Char('\n') + city + QStringLiteral(", QC  ") + pc;
            QString slug = c.name.toLower();
            // The mail name keeps only the letters a to z of the lowercased name, so spaces,
            // apostrophes and accented letters drop out.
            slug.remove(QRegularExpression(QStringLiteral("[^a-z]")));
            m_db.exec(QStringLiteral("INSERT INTO Customers (Name, Address, City, Prov, Pays, PC, Contact, Phone, Fax, Account, "
                                     "CustNo, Email, Web) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {c.name, street, city, QStringLiteral("QC"), QStringLiteral("Canada"), pc, people().at(i % people().size()),
                       QStringLiteral("450-555-01%1").arg(20 + i), QString(), i % 4 == 0 ? QStringLiteral("COD") : QStringLiteral("NET 30"),
                       c.custNo, QStringLiteral("info@") + slug + QStringLiteral(".example"), QString()});
            m_customers << c;
        }
        counts.customers = int(m_customers.size());
    }

    // Two of the shop's own kits, assembled from items of the catalogue.
    void planProducts()
    {
        // Each part is named the way the catalogue names it. itemIndex() ignores case, since the
        // catalogue names went through itemName().
        struct Kit
        {
            const char *name, *catalog, *description;
            QList<QPair<QString, double>> parts;
        };
        const QList<Kit> kits{
            {"Hydraulic hose kit 1/2 in", "KIT-01", "Hose, two crimp fittings, a valve and a gauge, assembled and tested",
             {{QStringLiteral("Hydraulic hose 1/2 in"), 2}, {QStringLiteral("Hose crimp fitting 1/2 in"), 2},
              {QStringLiteral("Ball valve 1/2 in"), 1}, {QStringLiteral("Pressure gauge 1/4 in"), 1},
              {QStringLiteral("O-ring 15 mm"), 4}}},
            {"Pneumatic starter kit 8 mm", "KIT-02", "Cylinder, valve, fittings and hose for a first air circuit",
             {{QStringLiteral("Air cylinder 8 mm"), 1}, {QStringLiteral("Solenoid valve 8 mm"), 1},
              {QStringLiteral("Push-in fitting 8 mm"), 4}, {QStringLiteral("Air hose 8 mm"), 3},
              {QStringLiteral("Quick coupler 8 mm"), 1}}},
        };
        for (const Kit &kit : kits) {
            Item product;
            product.name = itemName(QString::fromUtf8(kit.name));
            product.catalog = QString::fromLatin1(kit.catalog);
            product.description = QString::fromUtf8(kit.description);
            product.category = QStringLiteral("PRODUCTS");
            product.location = QStringLiteral("Back room");
            product.lowQty = 2;
            // A kit holds 3 to 6 in stock against a low level of 2, so no kit starts below its low
            // level.
            product.inStock = m_random.between(3, 6);
            // "77019" followed by the kit's number on seven digits: the first kit is 770190000001.
            product.barcode = QStringLiteral("77019") + QString::number(m_products.size() + 1).rightJustified(7, QLatin1Char('0'));
            double cost = 0;
            QList<QPair<int, double>> lines;
            for (const auto &[part, qty] : kit.parts) {
                const int index = itemIndex(part);
                // The cost is each part's cheapest quote times its quantity, summed: parts worth
                // 50.00 give 50 × 1.6 + 25 = 105.00.
                cost += m_items.at(index).quotes.first().price * qty;
                lines << qMakePair(index, qty);
            }
            product.unitPrice = cents(cost * 1.6 + 25.0); // the parts and the bench time
            product.note = QStringLiteral("Assembled here: see its bill of material on the PRODUCTS tab.");
            // The kit's index is m_items.size() before it is appended. m_plan gets -1, so no
            // purchase order or picture takes the kit.
            m_products << qMakePair(int(m_items.size()), lines);
            m_items << product;
            m_plan << -1;
        }
    }

    // The year's stock history as the orders tell it: each received purchase order's lines
    // in, each invoiced sale's lines out, on their days; before them the level the year began
    // with, and where sales would have gone below nothing, a count at the end that corrects it.
    // Every item's last move ends at its stock, as a shop's own history would.
    void writeStockHistory()
    {
        struct Event
        {
            QDate day;
            int delta;
            QString reason, document, workstation;
            QTime at;
        };
        QHash<qint64, QList<Event>> events;
        // Reads the first ten characters of a stored date as an ISO date.
        const auto dayOf = [](const RowView &r, int i) { return QDate::fromString(r.text(i).left(10), Qt::ISODate); };
        // Only received purchase orders bring stock in, matched to items by name. Sales take stock
        // out only once F26 says "Stock decreased" and are matched by PartID, so the items must
        // already be written.
        m_db.eachRow(QStringLiteral("SELECT p.PartID, d.Qty, o.RecDate, o.OrderNo FROM OrderDetails d "
                                    "JOIN Orders o ON o.OrderNo = d.OrderID JOIN Parts p ON p.PartName = d.Part "
                                    "WHERE o.RecDate IS NOT NULL"),
                     {}, [&](const RowView &r) {
                         events[r.whole(0)] << Event{dayOf(r, 2), int(r.whole(1)), StockMoves::poReceived(),
                                                     StockMoves::purchaseOrderDocument(r.whole(3)), QStringLiteral("OFFICE"),
                                                     QTime(10, 15)};
                     });
        m_db.eachRow(QStringLiteral("SELECT d.PartID, d.Qty, s.InvoiceDate, s.OrderNo FROM SalesDetails d "
                                    "JOIN Sales s ON s.OrderNo = d.OrderID WHERE s.F26 = 'Stock decreased'"),
                     {}, [&](const RowView &r) {
                         events[r.whole(0)] << Event{dayOf(r, 2), -int(r.whole(1)), StockMoves::saleConfirmed(),
                                                     StockMoves::saleOrderDocument(r.whole(3)), QStringLiteral("COUNTER"),
                                                     QTime(15, 40)};
                     });
        const QDate first = m_today.addDays(-365);
        // Any earlier moves are removed, so this is the whole history.
        m_db.exec(QStringLiteral("DELETE FROM StockMoves"));
        for (const Item &it : std::as_const(m_items)) {
            QList<Event> list = events.value(it.id);
            // A stable sort by day keeps each day's receipts before its sales, in the order they
            // were read.
            std::stable_sort(list.begin(), list.end(), [](const Event &a, const Event &b) { return a.day < b.day; });
            // sum is the year's net change; lowest is the deepest the running level reaches when
            // it starts from 0.
            int sum = 0, lowest = 0;
            for (const Event &e : std::as_const(list)) {
                sum += e.delta;
                lowest = std::min(lowest, sum);
            }
            // The opening level that keeps every level at or above nothing; what it adds beyond
            // today's stock the year-end count takes away.
            const int opening = std::max(it.inStock - sum, -lowest);
            // With stock 2 and moves of -8 then +3, sum is -5 and lowest -8. The opening is max(7,
            // 8) = 8, and the correction 2 - (8 - 5) = -1 brings the end to 2. With stock 10 and
            // moves of +20 then -25, the opening is 15 and there is no correction. The correction
            // is never positive.
            const int correction = it.inStock - (opening + sum);
            // A zero opening or correction writes no move, so an item with no stock and no orders
            // has no rows.
            if (opening != 0)
                list.prepend(Event{first, opening, StockMoves::newItem(), QString(), QStringLiteral("OFFICE"), QTime(8, 0)});
            if (correction != 0)
                list << Event{m_today.addDays(-1), correction, StockMoves::calculator(), QString(), QStringLiteral("OFFICE"),
                              QTime(17, 30)};
            // InStockAfter is the running level, so the last row of each item equals its stock.
            int level = 0;
            for (const Event &e : std::as_const(list)) {
                level += e.delta;
                m_db.exec(QStringLiteral("INSERT INTO StockMoves (PartID, PartName, Delta, InStockAfter, Reason, Document, UserName, "
                                         "Workstation, MovedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {it.id, it.name, e.delta, level, e.reason, e.document.isEmpty() ? QVariant() : QVariant(e.document),
                           QStringLiteral("admin"), e.workstation,
                           e.day.toString(Qt::ISODate) + QLatin1Char(' ') + e.at.toString(QStringLiteral("HH:mm:ss"))});
            }
        }
    }

    void writeItems(SampleShop::Counts &counts)
    {
        for (Item &it : m_items) {
            // Kits have no quotes, so their Vendor and CatalogNo are Null and their VendorPrice is
            // 0.
            const Item::Quote best = it.quotes.isEmpty() ? Item::Quote{-1, 0, QString()} : it.quotes.first();
            // The new PartID is kept in it.id for the components, the sales and the stock history.
            it.id = m_db.insert(
                QStringLiteral("INSERT INTO Parts (PartName, Catalog, Description, Category, Location, InStock, UnitPrice, "
                               "Vendor, CatalogNo, VendorPrice, InOrder, OrderNo, OrderDate, Picture, Note, LowQty, Sp3) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {it.name, it.catalog, it.description, it.category, it.location, it.inStock, it.unitPrice,
                 best.vendor < 0 ? QVariant() : QVariant(m_vendors.at(best.vendor).name),
                 best.vendor < 0 ? QVariant() : QVariant(best.catalog), best.price, it.inOrder, it.orderNo,
                 it.orderDate.isValid() ? QVariant(storedDate(it.orderDate)) : QVariant(),
                 it.picture.isEmpty() ? QVariant() : QVariant(it.picture), it.note.isEmpty() ? QVariant() : QVariant(it.note),
                 it.lowQty, it.barcode},
                QStringLiteral("PartID"));
            // The bestprice row has five vendor, five price and five catalogue slots in quote
            // order. An item has at most three quotes, so the last slots are Null.
            QVariantList quote{it.name};
            for (int k = 0; k < 5; ++k)
                quote << (k < it.quotes.size() ? QVariant(m_vendors.at(it.quotes.at(k).vendor).name) : QVariant());
            for (int k = 0; k < 5; ++k)
                quote << (k < it.quotes.size() ? QVariant(it.quotes.at(k).price) : QVariant());
            for (int k = 0; k < 5; ++k)
                quote << (k < it.quotes.size() ? QVariant(it.quotes.at(k).catalog) : QVariant());
            m_db.exec(QStringLiteral("INSERT INTO bestprice (Part, vendor1, vendor2, vendor3, vendor4, vendor5, Price1, Price2, "
                                     "Price3, Price4, Price5, Catalog1, Catalog2, Catalog3, Catalog4, Catalog5) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      quote);
            if (it.inStock < it.lowQty)
                ++counts.belowLowLevel;
        }
        counts.items = int(m_items.size());
        // Components are written only after every item, kits included, has its id.
        for (const auto &[product, lines] : m_products) {
            for (const auto &[part, qty] : lines) {
                const Item &component = m_items.at(part);
                m_db.exec(QStringLiteral("INSERT INTO Components (ProductID, PartID, PartName, Qty, VendorUnitPrice) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {m_items.at(product).id, component.id, component.name, qty, component.quotes.first().price});
            }
        }
        counts.products = int(m_products.size());
    }

    // A year of buying: older orders received, completed and paid; the last weeks' orders
    // confirmed or still open, their quantities on order.
    void planPurchaseOrders()
    {
        // Orders start 364 days back, one every 4 to 8 days. A vendor with no candidates is
        // skipped, but the day still moves on.
        const QDate first = m_today.addDays(-364);
        for (QDate day = first; day <= m_today; day = day.addDays(m_random.between(4, 8))) {
            PurchaseOrder po;
            po.vendor = m_random.below(12);
            po.orderDate = day;
            const int age = int(day.daysTo(m_today));
            QList<int> candidates;
            // The candidates are catalogue items the vendor quotes on; kits are never among them.
            for (int i = 0; i < m_items.size(); ++i)
                for (const Item::Quote &q : m_items.at(i).quotes)
                    if (q.vendor == po.vendor && m_plan.at(i) >= 0)
                        candidates << i;
            if (candidates.isEmpty())
                continue;
            // Two to six distinct lines, fewer if the vendor quotes on fewer items. Quantities
            // come in tens for items whose low level is over 10, and in twos otherwise.
            const int lineCount = std::min<int>(int(candidates.size()), m_random.between(2, 6));
            while (po.lines.size() < lineCount) {
                const int i = m_random.pick(candidates);
                bool taken = false;
                for (const auto &line : po.lines)
                    taken = taken || line.first == i;
                if (!taken)
                    po.lines << qMakePair(i, double(m_random.between(1, 10) * (m_items.at(i).lowQty > 10 ? 10 : 2)));
            }
            po.shipping = m_random.chance(40) ? cents(8 + 30 * m_random.unit()) : 0;
            // The state follows the age. Over 45 days nearly all orders are paid, with 8% only
            // received. From 15 to 45 days they are partly paid, completed or received. In the
            // last two weeks they are confirmed or still open.
            if (age > 45) {
                po.state = m_random.chance(8) ? Received : Paid;
            } else if (age > 14) {
                po.state = m_random.chance(40) ? PartlyPaid : m_random.chance(50) ? Completed : Received;
            } else {
                po.state = m_random.chance(60) ? Confirmed : Open;
            }
            m_orders << po;
        }
    }

    void writePurchaseOrders(SampleShop::Counts &counts)
    {
        const QStringList methods{QStringLiteral("Courier"), QStringLiteral("Truck"), QStringLiteral("Pickup")};
        // Cheque numbers start at 2101 and advance only for orders that carry a payment.
        int cheque = 2100;
        for (int n = 0; n < m_orders.size(); ++n) {
            const PurchaseOrder &po = m_orders.at(n);
            const Vendor &vendor = m_vendors.at(po.vendor);
            double net = 0;
            for (const auto &[i, qty] : po.lines)
                net += cents(quoteOf(m_items.at(i), po.vendor).price * qty);
            TotalsInput in;
            in.net = net;
            in.firstRate = vendor.tps;
            in.secondRate = vendor.tvq;
            in.secondOnNet = m_taxSetup.formula2;
            in.shipping = po.shipping;
            const OrderTotals t = computeOrderTotals(in);
            const QDate ship = po.orderDate.addDays(m_random.between(2, 8));
            // Open and confirmed orders are not received. completed covers Completed, Paid and
            // PartlyPaid.
            const bool received = po.state != Open && po.state != Confirmed;
            const bool completed = po.state == Completed || po.state == Paid || po.state == PartlyPaid;
            double paid = 0;
            if (po.state == Paid)
                paid = t.total;
            else if (po.state == PartlyPaid)
                paid = cents(t.total * 0.5);
            // An open order shows no balance. Every other order owes its total minus what was
            // paid: a total of 80.00 that is partly paid owes 40.00.
            const double balance = po.state == Open ? 0.0 : cents(t.total - paid);
            // The payment date is 10 to 30 days after shipping, but never later than today.
            const QDate paidDate = std::min(m_today, ship.addDays(m_random.between(10, 30)));
            // Flags are stored as -1 and 0. A received order gets the ship date as RecDate and an
            // invoice number.
            const qint64 no = m_db.insert(
                QStringLiteral("INSERT INTO Orders (PO, VendorName, OrderDate, VendorSales, ShipDate, ShipMet, TermDate, Net, TPS, TVQ, "
                               "Shipping, Handling, Discount, Total, Received, RecDate, Paid, PaidDate, PaidRef, InvoiceNo, Note, "
                               "Balance, OrderComplet) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("P.O. %1").arg(n + 1), vendor.name, storedDate(po.orderDate),
                 QStringLiteral("SO-%1").arg(40000 + n * 13), storedDate(ship), methods.at(n % methods.size()),
                 storedDate(po.orderDate.addDays(30)), t.net, t.firstTax, t.secondTax, t.shipping, t.handling, t.discount,
                 t.total, received ? -1 : 0, received ? QVariant(storedDate(ship)) : QVariant(), paid,
                 paid != 0 ? QVariant(storedDate(paidDate)) : QVariant(),
                 paid != 0 ? QVariant(QStringLiteral("Cheque %1").arg(++cheque)) : QVariant(),
                 received ? QVariant(QStringLiteral("INV-%1").arg(70000 + n * 31)) : QVariant(), QStringLiteral("Empty"), balance,
                 completed ? -1 : 0},
                QStringLiteral("OrderNo"));
            for (const auto &[i, qty] : po.lines) {
                // What is still to come counts as on order, and each item remembers its last order.
                Item &it = m_items[i];
                if (po.state == Open || po.state == Confirmed)
                    it.inOrder += int(qty);
                // Orders are written in date order, so each item keeps the number and date of its
                // latest order.
                it.orderNo = no;
                it.orderDate = po.orderDate;
                const Item::Quote q = quoteOf(it, po.vendor);
                // The line's Description holds the item's category.
                m_db.exec(QStringLiteral("INSERT INTO OrderDetails (OrderID, Part, CatalogNo, Description, UnitPrice, Qty, ExtPrice) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {no, it.name, q.catalog, it.category, q.price, qty, cents(q.price * qty)});
            }
        }
        counts.purchaseOrders = int(m_orders.size());
    }

    // A year of selling: invoiced orders, most paid and marked as income, some partly paid,
    // some overdue; the last days' orders not yet invoiced.
    void writeSaleOrders(SampleShop::Counts &counts)
    {
        const QStringList methods{QStringLiteral("Cheque"), QStringLiteral("Visa"), QStringLiteral("Cash"),
                                  QStringLiteral("Interac"), QStringLiteral("MasterCard")};
        const QStringList ships{QStringLiteral("Pickup"), QStringLiteral("Courier"), QStringLiteral("Our truck")};
        qint64 invoice = 1001;
        qint64 slip = 501;
        const QDate first = m_today.addDays(-364);
        // One sale every 1 to 3 days over the last 364.
        for (QDate day = first; day <= m_today; day = day.addDays(m_random.between(1, 3))) {
            const int age = int(day.daysTo(m_today));
            // A few customers buy most.
            const int c = m_random.chance(60) ? m_random.below(10) : m_random.below(int(m_customers.size()));
            const Customer &customer = m_customers.at(c);
            QList<QPair<int, int>> lines;
            const int lineCount = m_random.between(1, 5);
            // Distinct items, kits included. An item under 5 sells 5 to 40 at a time; dearer items
            // sell 1 to 6.
            while (lines.size() < lineCount) {
                const int i = m_random.below(int(m_items.size()));
                bool taken = false;
                for (const auto &line : lines)
                    taken = taken || line.first == i;
                if (!taken)
                    lines << qMakePair(i, m_items.at(i).unitPrice < 5 ? m_random.between(5, 40) : m_random.between(1, 6));
            }
            QList<SaleTaxLine> taxLines;
            QList<QVariantList> details;
            for (const auto &[i, qty] : lines) {
                const Item &it = m_items.at(i);
                // One line in ten gets 10% off, and the extension is the line total minus the
                // discount, each to the cent: 3 at 4.99 gives 14.97 - 1.50 = 13.47.
                const double discount = m_random.chance(10) ? cents(it.unitPrice * qty * 0.1) : 0.0;
                const double ext = cents(cents(it.unitPrice * qty) - discount);
                taxLines << SaleTaxLine{ext, true};
                details << QVariantList{it.id, it.name, it.catalog, it.description, it.unitPrice, qty, discount, ext,
                                        QStringLiteral("Yes")};
            }
            SaleFigures figures;
            figures.shipping = m_random.chance(25) ? 15.0 : 0.0;
            // Taxes use the rates and the setup read by readTaxes(); a quarter of the orders add
            // 15 for shipping.
            const SaleTaxResult taxed = computeSaleTaxes(taxLines, m_saleRates, m_taxSetup, figures);
            const SaleTotals &t = taxed.totals;

            // Orders over three days old are invoiced, and newer ones half the time.
            const bool invoiced = age > 3 || m_random.chance(50);
            // Orders are invoiced the next day, except those of today and yesterday, which are
            // invoiced the day they were taken.
            const QDate invoiceDate = day.addDays(age > 1 ? 1 : 0);
            QList<QPair<QDate, double>> payments;
            if (invoiced) {
                // One roll decides, tried rule by rule. An order 70 days old with a roll of 90
                // misses the first two rules (90 is not under 88 or 55), the third (not under 75)
                // and the fourth (it is over 10 days old), so it stays unpaid and overdue.
                const int roll = m_random.below(100);
                if (age > 60 && roll < 88) {
                    payments << qMakePair(invoiceDate.addDays(m_random.between(5, 35)), t.total);
                } else if (age > 30 && roll < 55) {
                    payments << qMakePair(invoiceDate.addDays(m_random.between(3, 20)), t.total);
                } else if (roll < 75 && age > 10) {
                    // Half now, and the rest later or still owed.
                    const double half = cents(t.total / 2);
                    payments << qMakePair(invoiceDate.addDays(m_random.between(1, 8)), half);
                    if (age > 90)
                        payments << qMakePair(invoiceDate.addDays(m_random.between(30, 60)), cents(t.total - half));
                } else if (age <= 10 && m_random.chance(40)) {
                    payments << qMakePair(invoiceDate, t.total); // paid at the counter
                }
            }
            double paid = 0;
            QDate lastPaid;
            for (const auto &[date, amount] : payments) {
                paid += amount;
                // lastPaid is the latest payment, with any date past today counted as today; it
                // stays invalid when there are no payments.
                lastPaid = std::max(lastPaid, std::min(date, m_today));
            }
            paid = cents(paid);
            const double balance = cents(t.total - paid);
            // The books are closed month by month: what was paid in full before this month is income.
            QDate income;
            // A full payment made before the current month dates the income on the last day of the
            // month of the last payment.
            if (invoiced && balance == 0 && lastPaid.isValid() && lastPaid < QDate(m_today.year(), m_today.month(), 1))
                income = QDate(lastPaid.year(), lastPaid.month(), 1).addMonths(1).addDays(-1);
            // Only invoiced orders get an invoice number and a slip number. F26 "Stock decreased"
            // marks the orders whose lines writeStockHistory() takes out of stock.
            const qint64 order = m_db.insert(
                QStringLiteral("INSERT INTO Sales (CustomerName, CustomerPO, OrderDate, InvoiceNo, InvoiceDate, ShipMet, ShipDate, Net, "
                               "TPS, TVQ, Shipping, Handling, Discount, Total, Paid, PaidDate, PaidRef, Balance, TermDate, Note, "
                               "ShipName, ShipAddress, SameAddress, IncomeDate, F25, F26) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {customer.name, m_random.chance(30) ? QVariant(QStringLiteral("PO %1").arg(m_random.between(1000, 9999))) : QVariant(),
                 storedDate(day), invoiced ? QVariant(QString::number(invoice)) : QVariant(),
                 invoiced ? QVariant(storedDate(invoiceDate)) : QVariant(), ships.at(m_random.below(3)),
                 invoiced ? QVariant(storedDate(invoiceDate)) : QVariant(), t.net, t.tps, t.tvq, figures.shipping, 0.0, 0.0,
                 t.total, paid, lastPaid.isValid() ? QVariant(storedDate(lastPaid)) : QVariant(),
                 payments.isEmpty() ? QVariant() : QVariant(methods.at(c % methods.size())), balance,
                 invoiced ? QVariant(storedDate(invoiceDate.addDays(30))) : QVariant(), QVariant(), customer.name, customer.address,
                 -1, income.isValid() ? QVariant(storedDate(income)) : QVariant(),
                 invoiced ? QVariant(QString::number(slip)) : QVariant(),
                 invoiced ? QVariant(QStringLiteral("Stock decreased")) : QVariant()},
                QStringLiteral("OrderNo"));
            if (invoiced) {
                ++invoice;
                ++slip;
            }
            // Each detail row gets the order number in front, to match the column list.
            for (QVariantList d : details) {
                d.prepend(order);
                m_db.exec(QStringLiteral("INSERT INTO SalesDetails (OrderID, PartID, Part, CatalogNo, Description, UnitPrice, Qty, "
                                         "Discount, ExtPrice, Taxable) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          d);
            }
            for (const auto &[date, amount] : payments) {
                // A customer always pays the same way, chosen by its index; card payments also
                // carry a holder name.
                const QString method = methods.at(c % methods.size());
                const bool card = method == QLatin1String("Visa") || method == QLatin1String("MasterCard");
                m_db.exec(QStringLiteral("INSERT INTO Payments (OrderID, PaymentMethod, PaymentDate, PaymentAmount, CardholderName) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {order, method, storedDate(std::min(date, m_today)), amount,
                           card ? QVariant(people().at(c % people().size())) : QVariant()});
                ++counts.payments;
            }
            ++counts.saleOrders;
        }
        // Stores the next unused invoice and slip numbers.
        m_db.exec(QStringLiteral("UPDATE Invoice_PackList_Options SET NextInvNo = ?, F13 = ?"), {invoice, QString::number(slip)});
        // The shop has sold with stock adjustment from its first order on: its first start asks
        // nothing about the orders already entered.
        m_db.exec(QStringLiteral("UPDATE Init SET F17 = ?"), {QStringLiteral("Enabled")});
    }

    // The counter's sales of the last days, as the bench program keeps them in its own file.
    int writeBenchRegister(const QString &path)
    {
        // An existing register file is left alone and counts as 0 lines.
        if (QFileInfo::exists(path))
            return 0;
        QString error;
        if (!Schema::createBenchDatabase(path, &error))
            throw DbError(DbError::Other, error);
        Database bench;
        bench.open(path);
        int written = 0;
        // The rates are percentages held as text: "7.5" gives 0.075.
        const double rate1 = m_saleRates.first.toDouble() / 100.0;
        const double rate2 = m_saleRates.second.toDouble() / 100.0;
        // All bench rows go into the bench file in one transaction.
        bench.transaction([&] {
            bench.exec(QStringLiteral("INSERT INTO Post (UserName, Password) VALUES (?, ?)"),
                       {QStringLiteral("admin"), benchAdminPassword()});
            for (int n = 0; n < 6; ++n) {
                const QString number = QStringLiteral("B%1").arg(n + 1, 5, 10, QLatin1Char('0'));
                // Six invoices, B00001 to B00006, one a day from six days ago to yesterday.
                const QDate day = m_today.addDays(n - 6);
                double net = 0;
                const int count = m_random.between(1, 3);
                for (int k = 0; k < count; ++k) {
                    // below(size - 2) leaves out the last two items, the kits, which
                    // planProducts() appended last.
                    const Item &it = m_items.at(m_random.below(int(m_items.size()) - 2));
                    const bool sale = !(n == 4 && k == 0); // one item brought back
                    const double qty = sale ? m_random.between(1, 4) : 1;
                    // The returned line is one unit at a negative amount, marked "-".
                    const double ext = cents(it.unitPrice * qty) * (sale ? 1 : -1);
                    net += ext;
                    bench.exec(QStringLiteral("INSERT INTO BenchRegister (InvoiceNr, PartID, SKU, PartName, Description, UnitPrice, "
                                              "Quantity, ExtPrice, \"Transaction\", \"Date\", BenchNr, Salesman) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {number, it.id, it.catalog, it.name, it.description, it.unitPrice, qty, ext,
                                sale ? QStringLiteral("+") : QStringLiteral("-"), storedDate(day), QStringLiteral("1"),
                                people().at(n % 3)});
                    ++written;
                }
                const double tax1 = cents(net * rate1);
                // Tax 2 is on the net alone when formula2 is set, and on the net plus tax 1
                // otherwise: a net of 200 at 5% and 7.5% gives 10.00 and then 15.00, or 15.75 on
                // 210.
                const double tax2 = cents((m_taxSetup.formula2 ? net : net + tax1) * rate2);
                bench.exec(QStringLiteral("INSERT INTO InvoiceTotal (InvoiceNr, NET, TAX1, TAX2, BRUT) VALUES (?, ?, ?, ?, ?)"),
                           {number, cents(net), tax1, tax2, cents(net + tax1 + tax2)});
            }
        });
        return written;
    }

    int writePictures(const QString &folder)
    {
        QDir().mkpath(folder);
        int written = 0;
        for (int i = 0; i < m_items.size(); ++i) {
            const Item &it = m_items.at(i);
            // Kits and items without a picture name are skipped.
            if (it.picture.isEmpty() || m_plan.at(i) < 0)
                continue;
            const QString file = QDir(folder).filePath(it.picture);
            // An existing file counts as written and is not drawn again; a save that fails is not
            // counted.
            if (QFileInfo::exists(file) || drawPicture(categoryPlans()[std::size_t(m_plan.at(i))], i % 5).save(file, "PNG"))
                ++written;
        }
        return written;
    }

private:
    // Open and Confirmed orders are not yet received; all the other states are received.
    enum State { Open, Confirmed, Received, Completed, PartlyPaid, Paid };
    struct PurchaseOrder
    {
        int vendor = 0;
        QDate orderDate;
        QList<QPair<int, double>> lines;
        double shipping = 0;
        State state = Open;
    };

    int itemIndex(const QString &name) const
    {
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        // A kit part that matches no catalogue item stops the fill with a DbError.
        throw DbError(DbError::Other, QStringLiteral("The sample kit names an item the catalogue lacks: ") + name);
    }
    // The vendor's own quote on the item, or the cheapest quote when that vendor has none.
    static Item::Quote quoteOf(const Item &it, int vendor)
    {
        for (const Item::Quote &q : it.quotes)
            if (q.vendor == vendor)
                return q;
        return it.quotes.first();
    }

    Database &m_db;
    QDate m_today;
    Random m_random;
    // These rates are replaced by readTaxes().
    SaleTaxRates m_saleRates{QStringLiteral("5"), QStringLiteral("7.5")};
    TaxConfig m_taxSetup;
    QList<Item> m_items;
    QList<int> m_plan; // each item's category plan; -1 for the shop's own products
    // Each kit's index in m_items, with its (part index, quantity) lines.
    QList<QPair<int, QList<QPair<int, double>>>> m_products;
    QList<Vendor> m_vendors;
    QList<Customer> m_customers;
    QList<PurchaseOrder> m_orders;
};

} // namespace

bool fill(Database &db, const QDate &today, const QString &dbFolder, Counts *counts, QString *refusal, quint64 seed)
{
    // Any row in Parts means a refusal; LIMIT 1 stops the count at the first row.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT PartID FROM Parts LIMIT 1) AS p")).toInt() > 0) {
        if (refusal)
            *refusal = notEmptyMessage();
        return false;
    }
    Counts made;
    Builder shop(db, today, seed);
    // Planning order matters: the catalogue first, then the kits, which look up catalogue items,
    // then the purchase orders, which choose among catalogue quotes.
    shop.readTaxes(dbFolder);
    shop.planCatalogue();
    shop.planProducts();
    shop.planPurchaseOrders();
    // The database rows all go in this one transaction; the pictures and the bench file come after
    // it.
    db.transaction([&] {
        shop.writeNames(made);
        // The orders first: the items then carry their quantities on order and last order.
        shop.writePurchaseOrders(made);
        shop.writeItems(made);
        shop.writeSaleOrders(made);
        shop.writeStockHistory();
    });
    // Without a folder, no pictures and no bench file are written, and their counts keep their
    // starting values.
    if (!dbFolder.isEmpty()) {
        made.pictures = shop.writePictures(QDir(dbFolder).filePath(QStringLiteral("Pictures")));
        made.benchLines = shop.writeBenchRegister(QDir(dbFolder).filePath(QStringLiteral("BenchRegister.mdb")));
    }
    // counts is filled only when the shop was made.
    if (counts)
        *counts = made;
    return true;
}

} // namespace stockora::SampleShop
