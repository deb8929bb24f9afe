// The scene's picture as it was drawn, filtered bilinearly by the texture's own filter.
uniform sampler2D uScene;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vUv); }
