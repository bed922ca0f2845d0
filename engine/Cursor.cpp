/*
 * Keeps the cursor's settings in one process-wide state, made on first use, that the setters write
 * and the getters read back.
 */
#include "engine/Cursor.h"

namespace engine {

namespace {
struct CursorState {
    std::shared_ptr<Texture2D> image;
    Vector2 hotspot{};
    CursorMode mode = CursorMode::Auto;
    std::uint64_t sets = 0;
    bool visible = true;
    CursorLockMode lock = CursorLockMode::None;
};
CursorState& State() {
    static auto* state = new CursorState();  // read until process exit
    return *state;
}
}  // namespace

void Cursor::SetCursor(std::shared_ptr<Texture2D> image, Vector2 hotspot, CursorMode mode) {
    CursorState& st = State();
    st.image = std::move(image);
    st.hotspot = hotspot;
    st.mode = mode;
    // Counts calls, not changes: setting the same image twice adds 2.
    ++st.sets;
}
// Refers to the stored pointer itself, so a later SetCursor changes what the caller sees; copy it
// to keep the image.
const std::shared_ptr<Texture2D>& Cursor::Image() {
    return State().image;
}
Vector2 Cursor::Hotspot() {
    return State().hotspot;
}
CursorMode Cursor::Mode() {
    return State().mode;
}
std::uint64_t Cursor::SetCount() {
    return State().sets;
}
bool Cursor::Visible() {
    return State().visible;
}
void Cursor::SetVisible(bool visible) {
    State().visible = visible;
}
CursorLockMode Cursor::LockState() {
    return State().lock;
}
void Cursor::SetLockState(CursorLockMode mode) {
    State().lock = mode;
}
void Cursor::ResetForTests() {
    // Assigned in place: references from Image() stay valid and now read null.
    State() = CursorState();
}

}  // namespace engine
