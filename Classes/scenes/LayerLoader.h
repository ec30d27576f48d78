#pragma once
// The one-time loading overlay: a dark cover with "loading (N%)" while the
// textures of the map, garage and battle come in on the loader thread; once all
// are in, the sprite sheets are registered and the owner is called back.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Label.h"

class LayerLoader : public eng::Layer {
public:
    using Callback = std::function<void()>;

    // Builds the overlay and starts loading every image at once.
    static LayerLoader* create(const std::vector<std::string>& images, Callback onFinished);
    virtual bool initWithImages(const std::vector<std::string>& images, Callback onFinished);

    virtual void start();
    // The sheets registered at the end; each "*.plist" also awaits its "*.png".
    virtual void addPlists(const std::vector<std::string>& plists);
    // One awaited texture is in (on the frame-loop thread).
    virtual void progress(eng::Texture* texture, const std::string& name);
    virtual void on_load_textures();
    virtual void on_finished_loading();

    const std::vector<std::string>& getImages() const { return m_images; }
    const std::vector<std::string>& getPlists() const { return m_plists; }
    int getLoadedCount() const { return m_loadedCount; }
    eng::Label* getLabel() const { return m_label; }

protected:
    LayerLoader() = default;

private:
    void requestLoad(const std::string& name);

    std::vector<std::string> m_images;
    std::vector<std::string> m_plists;
    int m_loadedCount = 0;
    Callback m_onFinished;
    eng::Label* m_label = nullptr;  // child
};
