/*
 * Counts finished texture loads against a list that may still grow, and acts when the two meet.
 * Creation requests the plain images at once, addPlists lengthens the list by one texture per
 * sheet, and each completion goes through progress, which leads to on_load_textures and then the
 * owner's callback. Call addPlists before the last requested image has arrived, or the count meets
 * the shorter list and finishes without the sheets.
 */
#include "scenes/LayerLoader.h"

#include "consts.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Engine.h"
#include "resources.h"
#include "support/ImageManager.h"

namespace {

const std::string kPlistSuffix = ".plist";
const std::string kTextureSuffix = ".png";

std::string progressText(int loaded, size_t total) {
    // The fraction is cut off, so 2 of 3 shows 66%; an empty list counts as complete instead of
    // dividing by zero.
    const int percent = total == 0 ? 100 : static_cast<int>(static_cast<float>(loaded) * 100.f / total);
    return "loading (" + std::to_string(percent) + "%)";
}

}  // namespace

LayerLoader* LayerLoader::create(const std::vector<std::string>& images, Callback onFinished) {
    auto* loader = new LayerLoader();
    if (!loader->initWithImages(images, std::move(onFinished))) {
        loader->release();
        return nullptr;
    }
    loader->autorelease();
    return loader;
}

bool LayerLoader::initWithImages(const std::vector<std::string>& images, Callback onFinished) {
    if (!eng::Layer::init()) {
        return false;
    }
    const eng::Size design = eng::Engine::shared().getDesignResolution();
    setPosition(eng::Point(design.width / 2, design.height / 2));

    eng::Sprite* cover = eng::Sprite::create(kImageSquare);
    cover->setScale(design.width, design.height);
    cover->setAnchorPoint(eng::Point(0.5f, 0.5f));
    cover->setColor(eng::Color3B::BLACK);
    cover->setOpacity(0);
    cover->runAction(eng::FadeTo::create(0.1f, 192));
    addChild(cover);

    // A total of 1 makes the text start at 0%; a total of 0 would show 100%.
    m_label = eng::Label::createWithBMFont(kFontButtons, progressText(0, 1));
    if (m_label) {
        m_label->setPosition(eng::Point(0, 0));
        addChild(m_label, 1, 1);
    }

    m_images = images;
    m_onFinished = std::move(onFinished);
    start();
    return true;
}

void LayerLoader::requestLoad(const std::string& name) {
    // The request holds the loader, so a completion never finds it gone.
    eng::RefPtr<LayerLoader> self(this);
    eng::TextureCache::shared().addImageAsync(
        name, [self, name](eng::Texture* texture) { self->progress(texture, name); });
}

void LayerLoader::start() {
    m_loadedCount = 0;
    for (const std::string& name : m_images) {
        requestLoad(name);
    }
}

void LayerLoader::addPlists(const std::vector<std::string>& plists) {
    m_plists = plists;
    for (const std::string& sheet : m_plists) {
        // The length test comes first because the unsigned subtraction after it would wrap for a
        // shorter name. A sheet skipped here awaits no texture but is still registered at the end.
        if (sheet.size() < kPlistSuffix.size() ||
            sheet.compare(sheet.size() - kPlistSuffix.size(), kPlistSuffix.size(), kPlistSuffix) != 0) {
            continue;
        }
        const std::string texture = sheet.substr(0, sheet.size() - kPlistSuffix.size()) + kTextureSuffix;
        // The list grows before the request goes out, so the total already includes this texture
        // when its completion is counted.
        m_images.push_back(texture);
        requestLoad(texture);
    }
}

void LayerLoader::progress(eng::Texture*, const std::string&) {
    // The callback below may take the loader off its parent.
    eng::RefPtr<LayerLoader> keep(this);
    // Arrival alone counts; the texture pointer is not examined.
    ++m_loadedCount;
    if (m_loadedCount == static_cast<int>(m_images.size())) {
        on_load_textures();
    }
    if (m_label) {
        m_label->setString(progressText(m_loadedCount, m_images.size()));
    }
}

void LayerLoader::on_load_textures() {
    ImageManager& images = mlSinglton<ImageManager>::shared();
    for (const std::string& sheet : m_plists) {
        // A developer's start may have registered the battle sheets already.
        if (!images.isPlistLoaded(sheet)) {
            images.load_plist(sheet);
        }
    }
    on_finished_loading();
}

void LayerLoader::on_finished_loading() {
    if (m_onFinished) {
        m_onFinished();
    }
}
