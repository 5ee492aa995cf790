// A glance test trial's pictures as the practice shows them in the picture box's layers: the
// scene and its mask made on a worker, copied into the pixels the layers paint.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QImage>

#include "jpeg/picture.h"
#include "practice/glancetestelements.h"
#include "scenes/sceneahead.h"

// An RGB32 image's pixels as a picture of its size.
std::shared_ptr<const glancework::Picture> pictureOf(const QImage& image);

// A composed scene, its mask and field, for the box they were made for.
glancework::TrialPictures trialPictures(const glancework::scenes::PreparedScene& scene);

// A library picture decoded and fitted to the box as the training fits its pictures, with a mask
// made from it as a scene's is; a picture that cannot be read gives the failure in words.
glancework::TrialPictures libraryTrialPictures(const std::string& path, std::uint32_t maskSeed,
                                               glancework::DecodeBox box);
