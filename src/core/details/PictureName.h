#pragma once

#include <QString>

// The name of a stored picture, which is also the name of its file in the images folder.
namespace PictureName {

// False for a blank name, a name holding a character no file name may hold (/ \ : * ? " < > | or a
// control character), or one that begins or ends with a dot or a blank.
bool isUsable(const QString& name);

// The refusal shown for a name that is not usable.
QString refusalText();

} // namespace PictureName
