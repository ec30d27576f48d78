#include "FrameCapture.h"

namespace bench {

eng::TextureId CapturingRender::createTexture(int w, int h, const uint8_t* px) {
    return m_inner.createTexture(w, h, px);
}

eng::TextureId CapturingRender::createRenderTarget(int w, int h) {
    return m_inner.createRenderTarget(w, h);
}

void CapturingRender::destroyTexture(eng::TextureId id) {
    m_inner.destroyTexture(id);
}

void CapturingRender::setTarget(eng::TextureId t) {
    if (m_capturing) {
        ++m_targetSwitches;
    }
    m_inner.setTarget(t);
}

void CapturingRender::drawQuads(eng::TextureId texture, eng::BlendMode blend, const eng::Quad* quads,
                                size_t count) {
    if (m_capturing && count > 0) {
        m_batches.push_back(Batch{texture, blend, m_quads.size(), count});
        m_quads.insert(m_quads.end(), quads, quads + count);
    }
    m_inner.drawQuads(texture, blend, quads, count);
}

bool CapturingRender::readPixels(eng::TextureId t, int& w, int& h, std::vector<uint8_t>& rgba) {
    return m_inner.readPixels(t, w, h, rgba);
}

void CapturingRender::startCapture() {
    m_quads.clear();
    m_batches.clear();
    m_targetSwitches = 0;
    m_capturing = true;
}

namespace {

SDL_BlendMode toSdl(eng::BlendMode mode) {
    switch (mode) {
        case eng::BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case eng::BlendMode::None:
            return SDL_BLENDMODE_NONE;
        case eng::BlendMode::Alpha:
            break;
    }
    return SDL_BLENDMODE_BLEND;
}

}  // namespace

void RawFrame::build(const CapturingRender& capture, eng::SdlRenderBackend& sdl) {
    m_vertices.clear();
    m_indices.clear();
    m_calls.clear();
    const std::vector<eng::Quad>& quads = capture.quads();
    for (const Batch& batch : capture.batches()) {
        Call call;
        call.texture = batch.texture ? sdl.getSdlTexture(batch.texture) : nullptr;
        if (batch.texture && !call.texture) {
            continue;  // gone since the capture
        }
        call.blend = toSdl(batch.blend);
        call.firstIndex = int(m_indices.size());
        for (size_t q = batch.first; q < batch.first + batch.count; ++q) {
            int base = int(m_vertices.size());
            for (const eng::Vertex& v : quads[q].v) {
                m_vertices.push_back(SDL_Vertex{{v.x, v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
            }
            for (int i : {0, 1, 2, 2, 1, 3}) {
                m_indices.push_back(base + i);
            }
        }
        call.indexCount = int(m_indices.size()) - call.firstIndex;
        m_calls.push_back(call);
    }
}

void RawFrame::draw(SDL_Renderer* renderer) const {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const Call& call : m_calls) {
        if (call.texture) {
            SDL_SetTextureBlendMode(call.texture, call.blend);
            SDL_SetTextureColorMod(call.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(call.texture, 255);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, call.blend);
        }
        SDL_RenderGeometry(renderer, call.texture, m_vertices.data(), int(m_vertices.size()),
                           m_indices.data() + call.firstIndex, call.indexCount);
    }
    SDL_RenderPresent(renderer);
}

}  // namespace bench
