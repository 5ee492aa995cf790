// Sketches as pictures: painting one, a photo of a paper sketch made into one, one as a PNG
// file's bytes, and the program's decoded pictures as images for Qt.
#pragma once

#include <cstddef>
#include <memory>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "jpeg/picture.h"
#include "practice/sketch.h"

class QPainter;

// The ink and the paper.
inline constexpr QRgb kSketchInk = 0xFF1C1C1C;
inline constexpr QRgb kSketchPaper = 0xFFFFFFFF;

// Paints the sketch's visible steps and its stroke in progress with a painter whose coordinates
// are the sketch's pixels (Sketch::kWidth across). The paper is the caller's to fill.
void paintSketch(QPainter& painter, const glancework::Sketch& sketch);
// Paints a stroke's segments from its point `from` on (a stroke of one point is a dot).
void paintStroke(QPainter& painter, const glancework::SketchStroke& stroke, std::size_t from = 0);

// The sketch on its paper, Sketch::kWidth x Sketch::kHeight.
QImage sketchImage(const glancework::Sketch& sketch);
// The same as a PNG file's bytes.
QByteArray sketchPng(const glancework::Sketch& sketch);

// Reads a picture file as a photo (upright as its EXIF orientation says); a null image and the
// reason, as a sentence's end, when it is no picture Qt can read.
QImage readPhoto(const QString& path, QString* reason);
// A photo fitted into the sketch whole, centred on the paper: what a photo of a paper sketch
// becomes.
std::shared_ptr<const glancework::Picture> fittedPhoto(const QImage& photo);

// A decoded picture as an image, its pixels copied.
QImage pictureImage(const glancework::Picture& picture);
