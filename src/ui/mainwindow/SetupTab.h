#pragma once
#include "store/Settings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace stockora {

// The " Set&up" tab: company identity, taxes, currency, database folder, backup folder and
// printer. It edits "Rivazurod.ini"; the main window saves it and restarts.
class SetupTab : public QWidget
{
    Q_OBJECT
public:
    explicit SetupTab(QWidget *parent = nullptr);

    // Fills the boxes from the settings files as loaded.
    void showConfig(const AppConfig &cfg, const TaxConfig &taxes);
    // The configuration as the boxes hold it; line 1 is the folder in the database box.
    AppConfig config() const;
    // Currency option for a sign: "$", "€" or anything else ("Other").
    void setCurrency(const QString &sign);
    QString currency() const;
    void setPrinters(const QStringList &names, int current);

    QLineEdit *companyName, *address, *city, *zip, *country, *phone, *fax, *email;
    QLabel *tax1Caption, *tax2Caption;
    QLineEdit *tax1Number, *tax1Rate, *tax2Number, *tax2Rate;
    QPushButton *saveTaxes;
    QRadioButton *dollar, *euro, *other;
    QLineEdit *otherSign;
    QCheckBox *doNotShow;
    QLineEdit *dbFolder;
    QPushButton *connectDatabase, *installDatabase, *ok;
    // The PostgreSQL database this workstation works on instead of "GL.mdb" (empty: the file).
    QLineEdit *serverSetting;
    QPushButton *useServer;
    QLineEdit *backupFolder;
    QPushButton *remember;
    QPushButton *backup, *restore;
    QComboBox *printers;
    QLabel *productLink;
    QPushButton *support;

signals:
    void saveRequested();
    void connectRequested();
    void installRequested();
    void backupRequested();
    void restoreRequested();
    void serverRequested(const QString &setting);
    void printerChosen(int index);
    void productLinkClicked();
    void supportClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *buildCompanyFrame();
    QGroupBox *buildTaxFrame();
    QGroupBox *buildCurrencyFrame();
    QGroupBox *buildPaidFrame();
    QGroupBox *buildDatabaseFrame();

    bool m_filling = false;
};

} // namespace stockora
