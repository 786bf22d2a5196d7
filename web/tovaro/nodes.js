/** Node type codes of the stored (already parsed) template format. */
export const NodeType = Object.freeze({
  LITERAL: 0,
  VARIABLE: 1,
  INTERPOLATION: 2,
  FUNCTION: 3,
  BINARY: 4,
  UNARY: 5,
  CONDITIONAL: 6,
  LOOP: 7,
  OBJECT: 8,
  ARRAY: 9,
  PARTIAL: 10,
  PATH_REFERENCE: 11,
});

/** Binary operator codes; 9 is deliberately unused. */
export const BinaryOp = Object.freeze({
  EQ: 0,
  NEQ: 1,
  GT: 2,
  LT: 3,
  GTE: 4,
  LTE: 5,
  AND: 6,
  OR: 7,
  IN: 8,
  ADD: 10,
  SUBTRACT: 11,
});

export const UnaryOp = Object.freeze({ NOT: 0 });

export const literal = (value) => ({ type: NodeType.LITERAL, value });
export const variable = (path) => ({ type: NodeType.VARIABLE, path });
export const binary = (op, left, right) => ({ type: NodeType.BINARY, op, left, right });
export const not = (operand) => ({ type: NodeType.UNARY, op: UnaryOp.NOT, operand });
export const call = (name, args) => ({ type: NodeType.FUNCTION, name, args });

/** True when a node needs more than direct evaluation (see the `fast` flag). */
export function isSlow(node) {
  switch (node.type) {
    case NodeType.CONDITIONAL:
    case NodeType.LOOP:
    case NodeType.PARTIAL:
    case NodeType.FUNCTION:
      return true;
    case NodeType.OBJECT:
    case NodeType.ARRAY:
      return !node.fast;
    case NodeType.INTERPOLATION:
      return node.parts.some((part) => typeof part !== 'string' && isSlow(part));
    default:
      return false;
  }
}
