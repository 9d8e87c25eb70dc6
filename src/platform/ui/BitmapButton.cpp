/*
 * Turns button image names into pictures and keeps a BitmapButton's four images pushed into the
 * dialog control it is attached to. LoadButtonImage uses the loader set by SetButtonImageLoader
 * when there is one. Otherwise it uses the gfx image source: by number for "#<digits>" names, by
 * name for the rest. BitmapButton keeps only its parent dialog and control id and looks the
 * control up on each use, so images loaded before attaching are pushed once SubclassDlgItem
 * succeeds.
 */
#include "platform/ui/BitmapButton.h"

#include <cstdlib>
#include <mutex>

#include "platform/gfx/ImageSource.h"
#include "platform/ui/Dialog.h"

namespace ui {

namespace {

// Function-local statics, so the mutex and the loader are built on first use.
std::mutex& LoaderMutex() {
    static std::mutex mx;
    return mx;
}

ButtonImageLoader& Loader() {
    static ButtonImageLoader loader;
    return loader;
}

}  // namespace

void SetButtonImageLoader(ButtonImageLoader loader) {
    std::lock_guard lock(LoaderMutex());
    Loader() = std::move(loader);
}

std::optional<ButtonImage> LoadButtonImage(const std::string& name) {
    ButtonImageLoader loader;
    {
        std::lock_guard lock(LoaderMutex());
        // The loader is copied under the lock and called outside it, so a replacement made
        // meanwhile does not affect this call, and a loader may itself call SetButtonImageLoader.
        loader = Loader();
    }
    if (name.empty()) return std::nullopt;
    if (loader) {
        auto image = loader(name);
        // A loader that leaves the name empty gets the requested one, so each image it hands out
        // records what it was loaded as.
        if (image && image->name.empty()) image->name = name;
        return image;
    }
    // Without a loader of its own the button asks the drawing layer's picture source.
    std::optional<gfx::Bitmap> bitmap;
    // Only '#' followed by digits and nothing else counts as a number: "#485" loads image 485,
    // while "#" or "#48a" go to the name lookup.
    if (name.size() > 1 && name[0] == '#' && name.find_first_not_of("0123456789", 1) == std::string::npos) {
        bitmap = gfx::LoadImageByNumber(std::atoi(name.c_str() + 1));
    } else {
        bitmap = gfx::LoadImageByName(name);
    }
    if (!bitmap) return std::nullopt;
    const int width = bitmap->Width(), height = bitmap->Height();
    return ButtonImage{std::make_shared<const gfx::Bitmap>(std::move(*bitmap)), width, height, name};
}

std::string NumberedImageName(int number) {
    std::string name = "#";  // appended: "#" + a temporary trips a false GCC 12 -Wrestrict warning
    name += std::to_string(number);
    return name;
}

bool BitmapButton::SubclassDlgItem(int id, Dialog& parent) {
    if (!parent.FindItem(id)) return false;
    parent_ = &parent;
    id_ = id;
    // Images loaded before the button was attached are pushed now; an empty up-image name means
    // none were loaded.
    if (!images_[0].name.empty()) Push();
    return true;
}

bool BitmapButton::AutoLoad(int id, Dialog& parent) {
    if (!SubclassDlgItem(id, parent) || !LoadCaptionBitmaps()) return false;
    SizeToContent();
    return true;
}

bool BitmapButton::LoadCaptionBitmaps() {
    const Control* control = GetControl();
    if (!control) return false;
    const std::string caption = control->GetWindowText();
    // For example, caption "PAGE" asks for "PAGEU", "PAGED", "PAGEF" and "PAGEX".
    return LoadBitmaps(caption + "U", caption + "D", caption + "F", caption + "X");
}

bool BitmapButton::LoadBitmaps(const std::string& up, const std::string& down, const std::string& focus,
                               const std::string& disabled) {
    const std::string names[4] = {up, down, focus, disabled};
    std::array<ButtonImage, 4> loaded;
    for (int i = 0; i < 4; ++i) {
        if (auto image = LoadButtonImage(names[i])) loaded[static_cast<std::size_t>(i)] = std::move(*image);
    }
    // Only the up image is required; a missing down, focus or disabled image stays default, with a
    // null bitmap and size 0. On failure the images held before are kept and nothing is pushed.
    if (!loaded[0].bitmap && loaded[0].width == 0) return false;
    images_ = std::move(loaded);
    Push();
    return true;
}

bool BitmapButton::LoadBitmaps(int up, int down, int focus, int disabled) {
    // 0 maps to an empty name, which LoadButtonImage rejects, so that slot stays empty.
    auto name = [](int n) { return n ? NumberedImageName(n) : std::string(); };
    return LoadBitmaps(name(up), name(down), name(focus), name(disabled));
}

Control* BitmapButton::GetControl() const {
    return parent_ ? parent_->FindItem(id_) : nullptr;
}

void BitmapButton::Push() {
    if (Control* control = GetControl()) control->SetImages(images_);
}

void BitmapButton::SizeToContent() {
    Control* control = GetControl();
    // With no up image of positive width the control keeps its size; otherwise it keeps its
    // top-left corner and takes the up image's size.
    if (!control || images_[0].width <= 0) return;
    const Rect r = control->GetWindowRect();
    control->MoveWindow(Rect::FromSize(r.left, r.top, images_[0].width, images_[0].height));
}

}  // namespace ui
