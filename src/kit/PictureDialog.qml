import QtQuick
import QtQuick.Dialogs

// The image file dialog of `PictureChooser`: one file, of the kinds it names.
FileDialog {
    objectName: "pictureDialog"
    fileMode: FileDialog.OpenFile
}
