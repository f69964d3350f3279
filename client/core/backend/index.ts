export * from "./actions";
export * from "./auth-client";
export * from "./backend-url";
export * from "./client";
export * from "./request-id";
