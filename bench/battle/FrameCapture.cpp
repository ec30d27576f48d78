/*
 * Records the quads that pass through a render backend and replays them straight through SDL, for
 * comparison with the engine's own drawing. CapturingRender forwards its calls to the inner
 * backend and, while capturing, copies quads into one flat list with a batch for each draw call.
 * RawFrame::build turns those batches into vertices, indices and calls, which can then be drawn
 * again and again, either all as triangles or with plain copies where a quad allows it. A texture
 * the capture used must outlive the replay, so its destruction waits for the next capture.
 */
#include "FrameCapture.h"

#include "engine/backend/sdl/SdlClipBottom.h"

#include <algorithm>
#include <cmath>

namespace bench {

eng::TextureId CapturingRender::createTexture(int w, int h, const uint8_t* px) {
    return m_inner.createTexture(w, h, px);
}

eng::TextureId CapturingRender::createRenderTarget(int w, int h) {
    return m_inner.createRenderTarget(w, h);
}

void CapturingRender::destroyTexture(eng::TextureId id) {
    // The raw contender draws the captured frame later, after more engine frames:
    // a texture it uses (a label's, an effect's) stays alive until the next capture.
    if (m_used.count(id) != 0) {
        m_deferred.push_back(id);
        return;
    }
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
        m_used.insert(texture);
        // The start is taken before the quads are appended: draws of 3 and then 2 quads give
        // batches starting at 0 and 3.
        m_batches.push_back(Batch{texture, blend, m_quads.size(), count});
        m_quads.insert(m_quads.end(), quads, quads + count);
    }
    m_inner.drawQuads(texture, blend, quads, count);
}

bool CapturingRender::readPixels(eng::TextureId t, int& w, int& h, std::vector<uint8_t>& rgba) {
    return m_inner.readPixels(t, w, h, rgba);
}

// Ends the life of the previous capture: the textures held back for it are destroyed now, so a
// RawFrame built from it must not be drawn after this.
void CapturingRender::startCapture() {
    m_used.clear();
    for (eng::TextureId id : m_deferred) {
        m_inner.destroyTexture(id);
    }
    m_deferred.clear();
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

// The two triangles (0,1,2) and (2,1,3).
double area(const eng::Quad& q) {
    auto triangle = [&](int a, int b, int c) {
        const eng::Vertex &p = q.v[a], &r = q.v[b], &t = q.v[c];
        // Half the cross product of two edges. The absolute value makes winding and mirrored quads
        // irrelevant: a 10 by 20 rectangle gives 100 + 100 = 200.
        return std::fabs(double(r.x - p.x) * (t.y - p.y) - double(t.x - p.x) * (r.y - p.y)) / 2;
    };
    return triangle(0, 1, 2) + triangle(2, 1, 3);
}

}  // namespace

// Each quad's triangles go into the index list even when it can also be a copy. draw() can
// therefore take a call's whole index range, while drawWithCopies() walks its pieces and passes
// over the indices of the copied quads.
void RawFrame::build(const CapturingRender& capture, eng::SdlRenderBackend& sdl) {
    m_vertices.clear();
    m_indices.clear();
    m_calls.clear();
    m_pieces.clear();
    m_copies = 0;
    m_quadCount = 0;
    m_covered = 0;
    const std::vector<eng::Quad>& quads = capture.quads();
    const bool software = !sdl.drawsCutPicturesSeamlessly();
    const float limit = eng::sdl::safeBottom(sdl.screenHeight());
    std::vector<eng::Quad> cut;
    for (const Batch& batch : capture.batches()) {
        Call call;
        // Texture 0 means untextured quads, for which a null SDL texture is right; null for any
        // other id drops the batch.
        call.texture = batch.texture ? sdl.getSdlTexture(batch.texture) : nullptr;
        if (batch.texture && !call.texture) {
            continue;  // gone since the capture
        }
        int width = 0;
        int height = 0;
        if (call.texture) {
            SDL_QueryTexture(call.texture, nullptr, nullptr, &width, &height);
        }
        call.blend = toSdl(batch.blend);
        call.firstIndex = int(m_indices.size());
        call.firstPiece = m_pieces.size();
        bool inRun = false;
        for (size_t q = batch.first; q < batch.first + batch.count; ++q) {
            m_covered += area(quads[q]);
            ++m_quadCount;
            // As the backend does for SDL's software triangles: nothing reaches
            // the screen's last row.
            cut.clear();
            if (software && eng::sdl::reachesBelow(quads[q], limit)) {
                eng::sdl::clipBelow(quads[q], limit, cut);
            } else {
                cut.push_back(quads[q]);
            }
            const int firstIndex = int(m_indices.size());
            for (const eng::Quad& part : cut) {
                int base = int(m_vertices.size());
                for (const eng::Vertex& v : part.v) {
                    m_vertices.push_back(SDL_Vertex{{v.x, v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
                }
                // The quad's corners are shared by its two triangles, so four vertices serve six
                // indices. With base 4 they are 4, 5, 6, 6, 5, 7.
                for (int i : {0, 1, 2, 2, 1, 3}) {
                    m_indices.push_back(base + i);
                }
            }
            Piece piece;
            if (call.texture && eng::sdl::quadAsCopy(quads[q], width, height, piece.copy)) {
                m_pieces.push_back(piece);
                ++m_copies;
                // A copy ends the run, since its own indices lie between the triangles before and
                // after it. Quads T, T, copy, T become a run of 12 indices from 0, a copy, and a
                // run of 6 from 18, in the original drawing order.
                inRun = false;
                continue;
            }
            if (!inRun) {
                piece.firstIndex = firstIndex;
                m_pieces.push_back(piece);
                inRun = true;
            }
            // The index count grows by what this quad added, which varies with how many parts the
            // cut left.
            m_pieces.back().indexCount += int(m_indices.size()) - firstIndex;
        }
        call.indexCount = int(m_indices.size()) - call.firstIndex;
        call.pieceCount = m_pieces.size() - call.firstPiece;
        m_calls.push_back(call);
    }
}

void RawFrame::begin(SDL_Renderer* renderer) {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
}

void RawFrame::prepare(SDL_Renderer* renderer, const Call& call) {
    if (call.texture) {
        SDL_SetTextureBlendMode(call.texture, call.blend);
        SDL_SetTextureColorMod(call.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(call.texture, 255);
    } else {
        // Geometry without a texture takes its blend mode from the renderer's draw state, not from
        // a texture.
        SDL_SetRenderDrawBlendMode(renderer, call.blend);
    }
}

void RawFrame::draw(SDL_Renderer* renderer) const {
    begin(renderer);
    for (const Call& call : m_calls) {
        prepare(renderer, call);
        // Indices count from the start of the shared vertex list, so the whole list is passed with
        // each call and only the index range changes.
        SDL_RenderGeometry(renderer, call.texture, m_vertices.data(), int(m_vertices.size()),
                           m_indices.data() + call.firstIndex, call.indexCount);
    }
    SDL_RenderPresent(renderer);
}

void RawFrame::drawWithCopies(SDL_Renderer* renderer) const {
    begin(renderer);
    for (const Call& call : m_calls) {
        prepare(renderer, call);
        for (size_t i = call.firstPiece; i < call.firstPiece + call.pieceCount; ++i) {
            const Piece& piece = m_pieces[i];
            // Copies are stored without an index count, so a positive count marks a run of
            // triangles.
            if (piece.indexCount > 0) {
                if (call.texture) {
                    // An earlier copy in this call may have left its tint on the texture, while
                    // the triangles carry their colours in their vertices.
                    SDL_SetTextureColorMod(call.texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(call.texture, 255);
                }
                SDL_RenderGeometry(renderer, call.texture, m_vertices.data(), int(m_vertices.size()),
                                   m_indices.data() + piece.firstIndex, piece.indexCount);
                continue;
            }
            const eng::sdl::CopyQuad& c = piece.copy;
            SDL_SetTextureColorMod(call.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(call.texture, c.color.a);
            SDL_RenderCopyExF(renderer, call.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
        }
    }
    SDL_RenderPresent(renderer);
}

}  // namespace bench
