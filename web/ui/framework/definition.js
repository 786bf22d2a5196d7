// Checks a component definition before any element class is built from it.
import { isPlainObject } from './names.js';

function checkMethodsSchema(methodsSchema, methods = {}) {
  if (!isPlainObject(methodsSchema)) throw new Error('methods must be an object schema with a properties map.');
  if (methodsSchema.type !== undefined && methodsSchema.type !== 'object') throw new Error("methods.type must be 'object'.");
  if (!isPlainObject(methodsSchema.properties)) throw new Error('methods.properties must be an object keyed by method name.');
  for (const name of Object.keys(methodsSchema.properties)) {
    if (typeof methods[name] !== 'function') {
      throw new Error(`method '${name}' is declared in schema but missing in .methods.js exports.`);
    }
  }
}

export function checkDefinition(definition) {
  if (!definition?.view) throw new Error('view is not defined');
  const { schema } = definition;
  if (!isPlainObject(schema)) throw new Error('schema is required. Define component metadata in .schema.yaml.');
  if (typeof schema.componentName !== 'string' || schema.componentName.trim() === '') {
    throw new Error('componentName is required.');
  }
  if (Object.hasOwn(schema, 'attrsSchema')) throw new Error('attrsSchema is not supported.');
  if (schema.methods !== undefined) checkMethodsSchema(schema.methods, definition.methods);
}
