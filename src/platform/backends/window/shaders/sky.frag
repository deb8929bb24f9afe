// The sky's pixel stage: the colour made per vertex.
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
