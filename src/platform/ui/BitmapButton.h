#pragma once
// Buttons showing pictures. The pictures come from the drawing layer's image source, which the program
// installs at start (gfx::SetImageSource); tests may register a loader of their own instead. The
// platform never knows where they come from.
//   AutoLoad: images named after the button's caption with "U" (up), "D" (down), "F" (focus), "X"
//   (disabled); the up image must exist. LoadBitmaps: names, or numbers (looked up as "#<number>").
// The button shows the down image while it is pressed or pushed in (SetState), and sends Clicked and,
// for a double click, Clicked then DoubleClicked, as owner-drawn buttons do.
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/Control.h"

namespace ui {

class Dialog;

using ButtonImageLoader = std::function<std::optional<ButtonImage>(const std::string& name)>;
// Registers a loader used instead of the image source (replacing any earlier one); an empty function
// goes back to the image source.
void SetButtonImageLoader(ButtonImageLoader loader);
std::optional<ButtonImage> LoadButtonImage(const std::string& name);
// The name a numbered image is looked up by ("#485").
std::string NumberedImageName(int number);

class BitmapButton {
  public:
    // Attaches to control `id` of `parent` and loads caption + U/D/F/X. False when the control is
    // missing or its up image cannot be loaded.
    bool AutoLoad(int id, Dialog& parent);
    // Loads the caption's images again, as AutoLoad did (the control keeps its size and place).
    bool LoadCaptionBitmaps();
    // Attaches without loading (then LoadBitmaps).
    bool SubclassDlgItem(int id, Dialog& parent);
    // Loads the images (empty names / 0 are skipped). False when the up image cannot be loaded.
    bool LoadBitmaps(const std::string& up, const std::string& down = {}, const std::string& focus = {},
                     const std::string& disabled = {});
    bool LoadBitmaps(int up, int down = 0, int focus = 0, int disabled = 0);
    // Sizes the button to its up image.
    void SizeToContent();

    bool IsAttached() const { return parent_ != nullptr; }
    int GetDlgCtrlID() const { return id_; }
    Control* GetControl() const;
    const std::array<ButtonImage, 4>& Images() const { return images_; }

  private:
    void Push();
    Dialog* parent_ = nullptr;
    int id_ = 0;
    std::array<ButtonImage, 4> images_;
};

}  // namespace ui
