#pragma once
// Portrait pictures for the sample lecturers, drawn rather than shipped.
#include <QImage>
#include <QString>

namespace rostela {

// A 120 x 150 head-and-shoulders silhouette; `variant` picks colours, hair and glasses,
// so every lecturer looks a little different and each run draws the same.
// `flat` draws plain colours without smoothing, which a 256-colour GIF keeps exactly.
QImage drawPortrait(int variant, bool female, bool flat = false);

// Writes `image` as a GIF (Qt reads GIF but cannot write it). Returns false on failure.
bool writeGif(const QImage &image, const QString &path);

// Saves `image` to `path` in the format its suffix names (.jpg, .bmp or .gif).
bool savePhoto(const QImage &image, const QString &path);

} // namespace rostela
