# Sourced by the scripts: the project's own Node.js, when setup had to install one, comes
# first on PATH for the build, the tests and whatever they start (the Makefile does the same).
PELMAR_NODE_DIR="${PELMAR_NODE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/.node}"
if [ -x "$PELMAR_NODE_DIR/bin/node" ]; then
  case ":$PATH:" in
    *":$PELMAR_NODE_DIR/bin:"*) ;;
    *) PATH="$PELMAR_NODE_DIR/bin:$PATH" ;;
  esac
  export PATH
fi
