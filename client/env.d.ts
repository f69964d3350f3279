/// <reference types="vite/client" />
declare const __VHMS_BACKEND_URL__: string;
declare const __VHMS_HOSPITAL_CODE__: string;
declare const __VHMS_HOSPITAL_REG_NO__: string;
declare const __VHMS_DEFAULT_CURRENCY__: string;
declare module "*.css";
