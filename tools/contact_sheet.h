#pragma once
// A contact sheet: the pictures of a tour scaled down into a grid on one picture, each with a
// caption above it (its step number and name), so a whole run can be judged at a glance.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/image.h"

namespace demo {

struct ContactSheetOptions {
    std::vector<std::filesystem::path> pictures;  // PNG (or JPEG) files, in step order
    int columns = 3;
    int cellWidth = 480;  // each picture's width on the sheet; its height keeps the shape
};

// The caption of the picture at step (1-based): "3  wizard" from "wizard.png" or "03-wizard.png".
std::string ContactSheetCaption(int step, const std::filesystem::path& picture);

// Draws the sheet. False, with error naming the file, when a picture cannot be read or there is
// none; the sheet then is not made.
bool MakeContactSheet(const ContactSheetOptions& options, Image& sheet, std::string& error);

}  // namespace demo
