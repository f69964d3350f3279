import { APP_VERSION } from "../hospital";

export const APP_VERSION_NUMBER = APP_VERSION.replace(/^v/, "");
export const CACHE_PREFIX = "vhms-";
export const CURRENT_CACHE = `vhms-static-v5-${APP_VERSION_NUMBER}`;
export const SW_VERSION_KEY = "vhms_sw_version";
