import { callAction } from "../../core/backend/actions";
import type { ActiveVisit, BookingStatus, DaycareAdmission, OtBooking, OtRoom } from "./types";

// The theatre's and the daycare list's actions, typed.

export const getOtRooms = () => callAction<{ rooms: OtRoom[] }>("getOtRoomsAction");
export const getOtBookings = () => callAction<{ bookings: OtBooking[] }>("getOtBookingsAction");
export const getActiveVisits = () => callAction<{ visits: ActiveVisit[] }>("getActiveVisitsForOtAction");

export interface BookingInput {
  visitId: string;
  otRoomId: string;
  procedureName: string;
  leadSurgeonId: string;
  anesthesiaType: string;
  scheduledStart: string;
  scheduledEnd: string;
  otCharge: number;
}
export const bookOtSlot = (input: BookingInput) => callAction<{ bookingId: string }>("bookOtSlotAction", input);
export const updateBookingStatus = (bookingId: string, status: Exclude<BookingStatus, "SCHEDULED">) =>
  callAction<{ status: string }>("updateOtBookingStatusAction", { bookingId, status });
export const markRoomReady = (roomId: string) => callAction<{ status: string }>("markOtRoomReadyAction", { roomId });

export const getDaycareAdmissions = () => callAction<DaycareAdmission[]>("getDaycareAdmissionsAction");
