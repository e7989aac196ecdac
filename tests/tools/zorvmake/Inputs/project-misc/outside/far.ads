package Far is
   function Six return Integer;
end Far;
