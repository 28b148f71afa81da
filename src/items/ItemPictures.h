#pragma once
#include <QImage>
#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;

namespace stockora {

class FileChooser;
class PrintSurface;
class Prompter;
class RecordSet;

// Item pictures live in the "Pictures" folder of the database folder, so every workstation
// that shares the database sees them; Parts.Picture holds only the file name.

// Shown (warning) by the window that shows an item whose picture file is missing.
inline const QString kPictureNotFoundMessage =
    QStringLiteral("Picture Not Found!") + QLatin1Char('\n')
    + QStringLiteral("You can use the Remove Picture button to fix this problem.");
// Shown (warning) for a picture file that exists but holds no image this program can read.
inline const QString kPictureUnreadableMessage =
    QStringLiteral("The picture file cannot be read.") + QLatin1Char('\n')
    + QStringLiteral("You can use the Remove Picture button to fix this problem.");
// Shown (warning) when the chosen file is not a picture; the item keeps what it had.
inline const QString kNotAPictureMessage = QStringLiteral("The chosen file is not a picture: ");

inline const QString kChoosePictureTitle = QStringLiteral("Select Image File");
// The chooser starts on every picture file it can show; the single kinds follow.
inline const QString kChoosePictureFilter = QStringLiteral(
    "All Pictures (*.bmp;*.jpg;*.jpeg;*.gif;*.png)|*.bmp;*.jpg;*.jpeg;*.gif;*.png|"
    "Bitmap Files (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg;*.jpeg|GIF (*.gif)|*.gif|PNG (*.png)|*.png");

// The database folder's "Pictures" folder, ending with a separator.
QString picturesFolder(const QString &dbFolder);

// The stored file name for a picture chosen for an item: item name + "-" + the chosen file's
// own name, made safe to use inside the pictures folder.
QString storedPictureName(const QString &itemName, const QString &chosenFile);

// The full path of a stored picture name, or an empty text when the name would reach outside
// the pictures folder (a name written by something other than this program).
QString picturePath(const QString &dbFolder, const QString &pictureName);

// Lets the operator choose a picture for the current row of item (a Parts source): copies it
// into the pictures folder (replacing a file of that name) and stores its name. Returns
// whether a picture was stored; no current item, a cancel, or a failed copy or write end it
// silently. A file that holds no readable image is refused with kNotAPictureMessage.
bool choosePicture(RecordSet &item, const QString &dbFolder, FileChooser &files, Prompter &prompter);

// Clears the current item's picture and offers to delete the file from the disk. A failed
// write shows its description and changes nothing; a failed delete is ignored.
void removePicture(RecordSet &item, const QString &dbFolder, Prompter &prompter);

// Deletes a stored picture file; errors (a file already gone) are ignored.
void deletePictureFile(const QString &dbFolder, const QString &pictureName);

enum class PictureState {
    None,       // the item has no picture
    Shown,      // the image was read
    Missing,    // no such file: kPictureNotFoundMessage
    Unreadable, // the file holds no readable image: kPictureUnreadableMessage
};
// Reads a stored picture into *out (a null image unless Shown). Never throws.
PictureState loadPicture(const QString &dbFolder, const QString &pictureName, QImage *out);

// The picture window "Photo view": the picture large, stretched or at its own size, and
// printed on one page. A top-level window kept above the others; it deletes itself when it
// closes.
class PhotoView : public QMainWindow
{
    Q_OBJECT
public:
    explicit PhotoView(PrintSurface *printer);

    // Shows image; the window takes the picture's size, within the screen.
    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    // Loads a stored picture (errors ignored: the window then shows nothing).
    void loadStored(const QString &dbFolder, const QString &pictureName);

    bool isStretched() const { return m_stretch; }
    void setStretched(bool stretch);
    // Prints the picture as the window shows it, on one page; errors ignored.
    void printPicture();

    QLabel *pictureArea() const { return m_area; }
    QAction *stretchAction() const { return m_stretchAction; }
    QAction *fullSizeAction() const { return m_fullSizeAction; }
    QAction *printAction() const { return m_printAction; }
    QAction *closeAction() const { return m_closeAction; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutArea();
    void centreOnScreen();

    PrintSurface *m_printer;
    QImage m_image;
    bool m_stretch = true;
    QWidget *m_canvas = nullptr;
    QLabel *m_area = nullptr;
    QAction *m_stretchAction = nullptr;
    QAction *m_fullSizeAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_closeAction = nullptr;
};

} // namespace stockora
