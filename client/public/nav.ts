// The public site's menu, in order.
export const PUBLIC_MENU = [
  { href: "/", label: "Home" },
  { href: "/doctors", label: "Our Doctors" },
  { href: "/services", label: "Services & Diagnostic" },
  { href: "/appointment", label: "Book Appointment" },
  { href: "/check-token", label: "Live Token Queue" },
  { href: "/about", label: "About Us" },
  { href: "/contact", label: "Contact" },
] as const;

export function isCurrentPage(href: string, pathname: string): boolean {
  const path = pathname.replace(/\.html$/, "").replace(/\/index$/, "/") || "/";
  return href === "/" ? path === "/" : path === href || path.startsWith(`${href}/`);
}

export function telHref(number: string): string {
  return `tel:${number.replace(/[^\d+]/g, "")}`;
}
